// The page side: hands the frame's document to the host and applies what it sends back.
// Results go in by replacing nodes, never by writing markup into the page as a document
// would, so the page's own scripts do not run again.
(() => {
  if (window.__ieoltrexContent) return;
  window.__ieoltrexContent = true;
  const STYLE_ID = "ieoltrex-translation-style";

  function snapshot() {
    const body = document.body;
    return {
      url: location.href,
      title: document.title,
      bodyTag: body ? body.tagName : null,
      html: body ? body.outerHTML : null,
    };
  }

  const FRAMES = "iframe, frame, object, embed";

  function holdsFrame(node) {
    return node.nodeType === Node.ELEMENT_NODE && (node.matches(FRAMES) || node.querySelector(FRAMES) !== null);
  }

  // Puts the parsed children into the live element. A frame is never moved or replaced:
  // taking it out of the page would load its document afresh, untranslated. Its
  // ancestors are kept too, and filled the same way.
  function merge(live, parsed) {
    const kept = Array.from(live.childNodes).filter(holdsFrame);
    const fresh = Array.from(parsed.childNodes);
    const matching = fresh.filter(holdsFrame);
    const same = kept.length === matching.length && kept.every((k, i) => k.nodeName === matching[i].nodeName);
    if (!same) {
      live.replaceChildren(...fresh.map((n) => document.adoptNode(n)));
      return;
    }
    for (const node of Array.from(live.childNodes)) {
      if (!kept.includes(node)) node.remove();
    }
    let cursor = null;
    let k = 0;
    for (const node of fresh) {
      if (holdsFrame(node)) {
        const target = kept[k++];
        if (!target.matches(FRAMES)) merge(target, node);
        cursor = target;
        continue;
      }
      const adopted = document.adoptNode(node);
      if (cursor) {
        cursor.after(adopted);
      } else {
        live.insertBefore(adopted, live.firstChild);
      }
      cursor = adopted;
    }
  }

  function setBody(html) {
    // Parsed into a document of its own: its scripts are inert there and stay so when
    // moved into the page.
    const parsed = new DOMParser().parseFromString("<!DOCTYPE html><html><head></head>" + html + "</html>", "text/html");
    merge(document.body, parsed.body);
  }

  function setCss(css) {
    let style = document.getElementById(STYLE_ID);
    if (!style) {
      style = document.createElement("style");
      style.id = STYLE_ID;
      const head = document.head || document.documentElement;
      head.insertBefore(style, head.firstChild);
    }
    style.textContent = css;
  }

  function notice(text, caption) {
    const box = document.createElement("div");
    box.setAttribute("role", "alert");
    box.style.cssText =
      "position:fixed;top:8px;right:8px;z-index:2147483647;max-width:28em;padding:8px 12px;" +
      "background:#fff8e1;color:#222;border:1px solid #c90;font:13px sans-serif;white-space:pre-wrap;";
    box.textContent = (caption ? caption + "\n" : "") + text;
    box.addEventListener("click", () => box.remove());
    (document.body || document.documentElement).appendChild(box);
    setTimeout(() => box.remove(), 10000);
  }

  chrome.runtime.onMessage.addListener((message, sender, reply) => {
    if (sender.id !== chrome.runtime.id) return false;
    switch (message.what || message.type) {
      case "snapshot":
        reply(snapshot());
        return false;
      case "set-title":
        document.title = message.title;
        break;
      case "set-body":
        if (document.body) setBody(message.html);
        break;
      case "set-css":
        setCss(message.css);
        break;
      case "navigate":
        if (/^https?:\/\//i.test(message.url)) location.href = message.url;
        break;
      case "notice":
        notice(message.text, message.caption);
        break;
    }
    reply(true);
    return false;
  });
})();
