// Stands in for a translate URL: the host checks it and loads the page it names.
chrome.runtime.sendMessage({ type: "translate-url", url: decodeURI(location.hash.slice(1)) });
