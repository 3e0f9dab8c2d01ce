// The add-in's glue in the browser: one native-messaging port per tab to the host, which
// holds all the logic. Here: the browser's navigation events go to the host, the host's
// questions about a page go to the content script of the frame, and what the host writes
// back goes to that frame. Messages over the browser's limit travel as parts.

const HOST = "com.orvanta.ieoltrex";
const PART = 128 * 1024;  // characters of one part; escaped, well under the limit
const ports = new Map();  // tab id -> { port, partial }

// Text that is not well formed (a lone half of a surrogate pair, as scripts of a page may
// leave) goes as U+FFFD, as the browser itself writes it in a whole message: escaped in a
// part, the host could not read it.
function send(port, message) {
  const text = JSON.stringify(message, (key, value) => (typeof value === "string" ? value.toWellFormed() : value));
  if (text.length <= 4 * PART) {
    port.postMessage(message);
    return;
  }
  let at = 0;
  while (at < text.length) {
    let end = Math.min(text.length, at + PART);
    // Keep a surrogate pair together.
    const code = text.charCodeAt(end - 1);
    if (end < text.length && code >= 0xd800 && code <= 0xdbff) end -= 1;
    port.postMessage({ type: "part", data: text.slice(at, end), more: end < text.length });
    at = end;
  }
}

function portOf(tabId, create) {
  let entry = ports.get(tabId);
  if (entry || !create) return entry;
  const port = chrome.runtime.connectNative(HOST);
  entry = { port, partial: "" };
  ports.set(tabId, entry);
  port.onMessage.addListener((message) => {
    if (message.type === "part") {
      entry.partial += message.data;
      if (message.more) return;
      message = JSON.parse(entry.partial);
      entry.partial = "";
    }
    fromHost(tabId, entry, message).catch((e) => console.warn("IEOltrex:", e));
  });
  port.onDisconnect.addListener(() => {
    const error = chrome.runtime.lastError;
    if (error) console.warn("IEOltrex host:", error.message);
    if (ports.get(tabId) === entry) ports.delete(tabId);
  });
  return entry;
}

function toHost(tabId, message, create = false) {
  const entry = portOf(tabId, create);
  if (!entry) return;
  try {
    send(entry.port, message);
  } catch (e) {
    // The host has ended and the browser has not said so yet: the message is not lost,
    // a new host takes it.
    if (ports.get(tabId) === entry) ports.delete(tabId);
    if (create) send(portOf(tabId, true).port, message);
  }
}

async function childFrames(tabId, frameId) {
  const frames = (await chrome.webNavigation.getAllFrames({ tabId })) || [];
  return frames.filter((f) => f.parentFrameId === frameId).map((f) => f.frameId);
}

async function toFrame(tabId, frameId, message) {
  return chrome.tabs.sendMessage(tabId, message, { frameId });
}

async function answer(tabId, request) {
  const reply = { type: "reply", re: request.id };
  try {
    if (request.what === "document") {
      const document = await toFrame(tabId, request.frameId, { what: "snapshot" });
      if (document) {
        document.frames = await childFrames(tabId, request.frameId);
        reply.document = document;
      }
    } else if (request.what === "location") {
      const frame = await chrome.webNavigation.getFrame({ tabId, frameId: request.frameId });
      reply.url = frame ? frame.url : "";
    }
  } catch (e) {
    reply.error = String(e);
  }
  return reply;
}

async function fromHost(tabId, entry, message) {
  switch (message.type) {
    case "request":
      send(entry.port, await answer(tabId, message));
      break;
    case "set-title":
    case "set-body":
    case "set-css":
    case "stop":
      await toFrame(tabId, message.frameId, message);
      break;
    case "navigate":
      if (message.newWindow) {
        await chrome.windows.create({ url: isTranslateUrl(message.url) ? OWN_TRANSLATE_PAGE + "#" + message.url : message.url });
      } else if (message.frameId === 0) {
        await chrome.tabs.update(tabId, { url: message.url });
      } else {
        await toFrame(tabId, message.frameId, message);
      }
      break;
    case "message":
      await toFrame(tabId, 0, { what: "notice", text: message.text, caption: message.caption }).catch(() => {});
      chrome.runtime.sendMessage({ type: "host", tabId, message }).catch(() => {});
      break;
    case "bar":
      chrome.runtime.sendMessage({ type: "host", tabId, message }).catch(() => {});
      break;
  }
}

// The add-in's own pages, by the addresses they may have: the extension's own, and in
// Chromium the session's address of the pages web pages may reach.
const OWN_ORIGINS = new Set([location.origin, new URL(chrome.runtime.getURL("")).origin]);

function isOwnPage(sender, name) {
  if (sender.id !== chrome.runtime.id || typeof sender.url !== "string") return false;
  try {
    const url = new URL(sender.url);
    return OWN_ORIGINS.has(url.origin) && url.pathname === "/" + name;
  } catch (e) {
    return false;
  }
}

// The popup speaks to its tab's host through here. A translate URL is heard only from the
// add-in's own page standing in for it as the top document of its tab: a web page or a
// frame in it that loads that page drives nothing, and starts no host.
chrome.runtime.onMessage.addListener((message, sender, reply) => {
  if (message.type === "to-host" && isOwnPage(sender, "popup.html")) {
    toHost(message.tabId, message.message, true);
  } else if (message.type === "translate-url") {
    const accepted = isOwnPage(sender, "translate.html") && sender.frameId === 0 && !!sender.tab && sender.tab.id >= 0;
    if (accepted) {
      const url = decodeURI(new URL(sender.url).hash.slice(1));
      toHost(sender.tab.id, { type: "event", event: "before-navigate", frameId: 0, url }, true);
    }
    reply({ accepted });
  }
  return false;
});

function event(name) {
  return (details) => {
    toHost(details.tabId, { type: "event", event: name, frameId: details.frameId, url: details.url });
  };
}
chrome.webNavigation.onBeforeNavigate.addListener(event("before-navigate"));
chrome.webNavigation.onCommitted.addListener(event("navigate-complete"));
chrome.webNavigation.onCompleted.addListener(event("document-complete"));
chrome.tabs.onRemoved.addListener((tabId) => {
  const entry = ports.get(tabId);
  if (entry) entry.port.disconnect();
  ports.delete(tabId);
});

// A translate URL ("http://eid=<engine>,style=<style>/?<page>") is never fetched: it is
// turned into the add-in's own page, which hands it to the host. Web pages reach that page
// only through the redirect (in Chromium by an address of the session's own); where the
// redirect cannot take a navigation (an address typed in, a window the add-in opens), the
// add-in opens its page itself.
const OWN_TRANSLATE_PAGE = location.origin + "/translate.html";
const reopened = new Map();  // tab id -> the translate URL its page was opened for

function isTranslateUrl(url) {
  return /^http:\/\/eid=/i.test(url);
}

chrome.webNavigation.onErrorOccurred.addListener((details) => {
  if (details.frameId !== 0) return;
  const hash = details.url.indexOf("#");
  const url = /^[a-z-]+-extension:/.test(details.url) && hash >= 0 ? details.url.slice(hash + 1) : details.url;
  if (!isTranslateUrl(url) || reopened.get(details.tabId) === url) return;
  reopened.set(details.tabId, url);
  chrome.tabs.update(details.tabId, { url: OWN_TRANSLATE_PAGE + "#" + url }).catch(() => {});
});
chrome.webNavigation.onCommitted.addListener((details) => {
  if (details.frameId === 0) reopened.delete(details.tabId);
});

async function installTranslateUrlRule() {
  const target = chrome.runtime.getURL("translate.html");
  await chrome.declarativeNetRequest.updateDynamicRules({
    removeRuleIds: [1],
    addRules: [
      {
        id: 1,
        priority: 1,
        action: { type: "redirect", redirect: { regexSubstitution: target + "#\\0" } },
        condition: { regexFilter: "^http://eid=.*", resourceTypes: ["main_frame", "sub_frame"] },
      },
    ],
  });
}
chrome.runtime.onInstalled.addListener(installTranslateUrlRule);
chrome.runtime.onStartup.addListener(installTranslateUrlRule);
