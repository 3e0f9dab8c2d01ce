// Stands in for a translate URL: the host checks it and loads the page it names. What it
// refuses, and why, shows here.
let tabId = null;

chrome.runtime.onMessage.addListener((message) => {
  if (message.type !== "host" || message.tabId !== tabId || message.message.type !== "message") return false;
  document.getElementById("reason").textContent = message.message.text;
  return false;
});

(async () => {
  try {
    const tab = await chrome.tabs.getCurrent();
    tabId = tab ? tab.id : null;
  } catch (e) {
    tabId = null;  // not a tab's page of its own: the refusal below says so
  }
  const answer = await chrome.runtime.sendMessage({ type: "translate-url" }).catch(() => null);
  if (!answer || !answer.accepted) document.getElementById("refused").hidden = false;
})();
