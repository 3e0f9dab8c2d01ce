// The bar: shows the host's bar state for the active tab and hands back clicks and
// choices. Nothing is decided here.
let tabId = null;

function toHost(message) {
  chrome.runtime.sendMessage({ type: "to-host", tabId, message });
}

function fillCombo(select, combo) {
  select.replaceChildren();
  select.disabled = combo.items.length === 0;
  for (const item of combo.items) {
    const option = document.createElement("option");
    option.textContent = item.text;
    option.value = item.text;  // the host matches the shown text
    option.selected = item.text === combo.selected;
    select.appendChild(option);
  }
}

function showBar(state) {
  document.title = state.title || "IEOltrex";
  // What the add-in lacks, and the last message of the tab.
  document.getElementById("notice").textContent = state.notice || "";
  if (state.message) document.getElementById("message").textContent = state.message;
  fillCombo(document.getElementById("engine"), state.engine);
  fillCombo(document.getElementById("style"), state.style);
  for (const button of state.buttons) {
    const element = document.getElementById("b" + button.id);
    element.title = button.tip;
    element.hidden = button.state === "hidden";
    element.disabled = button.state === "disabled";
  }
}

chrome.runtime.onMessage.addListener((message) => {
  if (message.type !== "host" || message.tabId !== tabId) return;
  if (message.message.type === "bar") showBar(message.message);
  if (message.message.type === "message") document.getElementById("message").textContent = message.message.text;
});

for (const id of [10001, 10002, 10005]) {
  document.getElementById("b" + id).addEventListener("click", () => {
    document.getElementById("message").textContent = "";
    toHost({ type: "command", id });
  });
}
for (const combo of ["engine", "style"]) {
  document.getElementById(combo).addEventListener("change", (e) => {
    toHost({ type: "select", combo, text: e.target.value });
  });
}

chrome.tabs.query({ active: true, currentWindow: true }).then((tabs) => {
  tabId = tabs[0].id;
  toHost({ type: "bar" });
});
