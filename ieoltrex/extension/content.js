// The page side: hands the frame's document to the host and applies what it sends back.
// A translated body goes in by changing the text of the page's own nodes and adding the
// add-in's spans around the translations: the page's elements stay as they are, with
// their handlers and state, so nothing of the page runs or loads again.
(() => {
  if (window.__ieoltrexContent) return;
  window.__ieoltrexContent = true;
  const STYLE_ID = "ieoltrex-translation-style";
  const FRAMES = "iframe, frame, object, embed";
  // Elements whose content the translation never changes: left alone.
  const UNTOUCHED = /^(script|style|textarea|template|noscript|iframe|frame|object|embed)$/i;
  // What the add-in put into the page: its spans and line breaks and the copies inside
  // them. The translation markup of the last body written, to be taken out before the next.
  const added = new WeakSet();
  let inserted = [];

  function snapshot() {
    const body = document.body;
    return {
      url: location.href,
      title: document.title,
      bodyTag: body ? body.tagName : null,
      html: body ? body.outerHTML : null,
    };
  }

  // What the page says of its language: the declared one, and a count of Japanese
  // characters and Latin letters in its text.
  function language() {
    const root = document.documentElement;
    const body = document.body;
    const lang = (root && (root.getAttribute("lang") || root.getAttribute("xml:lang"))) ||
      (body && body.getAttribute("lang")) || "";
    let japanese = 0;
    let latin = 0;
    let seen = 0;
    if (body) {
      const walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT, {
        acceptNode: (n) => (/^(script|style|noscript)$/i.test(n.parentNode.nodeName)
          ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
      });
      for (let n = walker.nextNode(); n && seen < 20000; n = walker.nextNode()) {
        seen += n.data.length;
        japanese += (n.data.match(/[\u3040-\u30ff\u4e00-\u9fff\uff66-\uff9f]/g) || []).length;
        latin += (n.data.match(/[A-Za-z]/g) || []).length;
      }
    }
    return { lang, japanese, latin };
  }

  function holdsFrame(node) {
    return node.nodeType === Node.ELEMENT_NODE && (node.matches(FRAMES) || node.querySelector(FRAMES) !== null);
  }

  // The translation markup the client library writes around a translation.
  function isMarkup(node) {
    return node.nodeType === Node.ELEMENT_NODE &&
      ((node.localName === "span" && node.classList.contains("OVHTML_TXN")) ||
       (node.localName === "br" && node.classList.contains("OVHTML_BR")));
  }

  function isScriptUrl(value) {
    return /^[\s\u0000-\u001f]*javascript:/i.test(value);
  }

  // A copy of a parsed node made in the page: no handler attributes, no script address,
  // no id of the page's element it copies, no script or frame.
  function copyOf(node) {
    if (node.nodeType === Node.TEXT_NODE) return document.createTextNode(node.data);
    if (node.nodeType === Node.COMMENT_NODE) return document.createComment(node.data);
    if (node.nodeType !== Node.ELEMENT_NODE || /^(script|iframe|frame|object|embed)$/i.test(node.localName)) {
      return null;
    }
    const copy = document.createElementNS(node.namespaceURI, node.localName);
    for (const a of node.attributes) {
      if (/^on/i.test(a.localName) || a.localName === "id" || isScriptUrl(a.value)) continue;
      try {
        if (a.namespaceURI) {
          copy.setAttributeNS(a.namespaceURI, a.name, a.value);
        } else {
          copy.setAttribute(a.name, a.value);
        }
      } catch (e) {
        // a name the page's parser took but an element cannot carry
      }
    }
    added.add(copy);
    for (const child of node.childNodes) {
      const c = copyOf(child);
      if (c) copy.appendChild(c);
    }
    return copy;
  }

  // Takes the translation markup of the last body written out again: page elements that
  // the translation carried go back where their span was.
  function restore() {
    for (const node of inserted) {
      if (!node.isConnected) continue;
      if (node.localName === "span") {
        node.replaceWith(...Array.from(node.childNodes).filter((n) => n.nodeType === Node.ELEMENT_NODE && !added.has(n)));
      } else {
        node.remove();
      }
    }
    inserted = [];
  }

  // The first of `candidates` from `from` on with the element's name; -1 when none.
  function findNamed(candidates, from, name) {
    for (let j = from; j < candidates.length; ++j) {
      if (candidates[j].nodeName === name) return j;
    }
    return -1;
  }

  // Links keep their element; the address the translation gives them is taken.
  function takeAddress(live, parsed) {
    if (!/^(a|area)$/i.test(live.localName)) return;
    const href = parsed.getAttribute("href");
    if (href !== null && href !== live.getAttribute("href") && !isScriptUrl(href)) live.setAttribute("href", href);
  }

  // Puts the children of the parsed element into the live one. Page elements found in
  // both, in order, stay and are filled the same way; the live elements left over may be
  // inside a translation (a link of the sentence); text is written into the page's text
  // nodes; the markup is made anew. A frame is never moved: that would load it again.
  function merge(live, parsed) {
    if (UNTOUCHED.test(live.localName)) return;
    const liveKids = Array.from(live.childNodes);
    const parsedKids = Array.from(parsed.childNodes);
    const liveElements = liveKids.filter((n) => n.nodeType === Node.ELEMENT_NODE);
    const match = new Map();
    const anchors = new Set();
    let cursor = 0;
    for (const p of parsedKids) {
      if (p.nodeType !== Node.ELEMENT_NODE || isMarkup(p)) continue;
      const j = findNamed(liveElements, cursor, p.nodeName);
      if (j < 0) continue;
      match.set(p, liveElements[j]);
      anchors.add(liveElements[j]);
      cursor = j + 1;
    }
    const frames = liveElements.filter((e) => !anchors.has(e) && holdsFrame(e));
    const spare = liveElements.filter((e) => !anchors.has(e) && !holdsFrame(e));
    let k = 0;
    for (const p of parsedKids) {
      if (!isMarkup(p)) continue;
      for (const q of p.children) {
        if (isMarkup(q)) continue;
        const j = findNamed(spare, k, q.nodeName);
        if (j < 0) continue;
        match.set(q, spare[j]);
        k = j + 1;
      }
    }

    // The page's text and comment nodes between two kept elements take the texts between
    // the same two, in order.
    const gaps = [[]];
    for (const n of liveKids) {
      if (anchors.has(n)) {
        gaps.push([]);
      } else if (n.nodeType === Node.TEXT_NODE || n.nodeType === Node.COMMENT_NODE) {
        gaps[gaps.length - 1].push(n);
      }
    }
    let gap = 0;
    function reuse(p) {
      const list = gaps[gap] || [];
      const at = list.findIndex((n) => n.nodeType === p.nodeType);
      if (at < 0) return copyOf(p);
      const node = list.splice(at, 1)[0];
      if (node.data !== p.data) node.data = p.data;
      return node;
    }

    function markup(p) {
      const made = document.createElement(p.localName);
      for (const a of p.attributes) made.setAttribute(a.name, a.value);
      added.add(made);
      for (const c of p.childNodes) {
        const m = match.get(c);
        if (m) {
          takeAddress(m, c);
          merge(m, c);
          made.appendChild(m);
        } else if (isMarkup(c)) {
          made.appendChild(markup(c));
        } else {
          const copy = copyOf(c);
          if (copy) made.appendChild(copy);
        }
      }
      return made;
    }

    const list = [];
    const fixed = new Set();
    let frameAt = 0;
    const liveIndex = new Map(liveKids.map((n, i) => [n, i]));
    const placeFramesBefore = (index) => {
      while (frameAt < frames.length && liveIndex.get(frames[frameAt]) < index) {
        list.push(frames[frameAt]);
        fixed.add(frames[frameAt++]);
      }
    };
    for (const p of parsedKids) {
      const m = match.get(p);
      if (m) {
        placeFramesBefore(liveIndex.get(m));
        takeAddress(m, p);
        merge(m, p);
        list.push(m);
        fixed.add(m);
        ++gap;
      } else if (isMarkup(p)) {
        const made = markup(p);
        inserted.push(made);
        list.push(made);
      } else if (p.nodeType === Node.TEXT_NODE || p.nodeType === Node.COMMENT_NODE) {
        list.push(reuse(p));
      } else {
        const copy = copyOf(p);
        if (copy) list.push(copy);
      }
    }
    placeFramesBefore(Infinity);

    const keep = new Set(list);
    for (const n of liveKids) {
      if (!keep.has(n) && n.parentNode === live) n.remove();
    }
    let next = live.firstChild;
    for (const n of list) {
      if (n === next) {
        next = n.nextSibling;
      } else if (fixed.has(n)) {
        next = n.nextSibling;
      } else {
        live.insertBefore(n, next);
      }
    }
  }

  function setBody(html) {
    // Parsed into a document of its own: nothing in it runs or loads there.
    const parsed = new DOMParser().parseFromString("<!DOCTYPE html><html><head></head>" + html + "</html>", "text/html");
    restore();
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

  // Outside the body, so that the page's snapshot never holds it.
  function notice(text, caption) {
    const box = document.createElement("div");
    box.setAttribute("role", "alert");
    box.style.cssText =
      "position:fixed;top:8px;right:8px;z-index:2147483647;max-width:28em;padding:8px 12px;" +
      "background:#fff8e1;color:#222;border:1px solid #c90;font:13px sans-serif;white-space:pre-wrap;";
    box.textContent = (caption ? caption + "\n" : "") + text;
    box.addEventListener("click", () => box.remove());
    document.documentElement.appendChild(box);
    setTimeout(() => box.remove(), 10000);
  }

  chrome.runtime.onMessage.addListener((message, sender, reply) => {
    if (sender.id !== chrome.runtime.id) return false;
    switch (message.what || message.type) {
      case "snapshot":
        reply(snapshot());
        return false;
      case "language":
        reply(language());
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
      case "stop":
        window.stop();
        break;
      case "notice":
        notice(message.text, message.caption);
        break;
    }
    reply(true);
    return false;
  });
})();
