"use strict";
// The page's requests to fsim and what fsim last told it: every request carries the key fsim
// put in this page; the status line says in words what the last change did; `panel` is the
// panel as GET /api/panel last described it.

let panel = { modules: [], variables: [], failures: [], readOnly: true };
const answerLine = document.getElementById("answer");

// fsim answers only requests that carry the key it put in this page.
const pageKey = document.querySelector("meta[name='cockpit-key']").content;
// The address's key has opened the page: it leaves the address bar and the history, where
// other programs and people could read it (a reload asks for the printed address again).
{
  const query = new URLSearchParams(location.search);
  if (query.has("key")) {
    query.delete("key");
    const rest = query.toString();
    history.replaceState(history.state, "",
                         location.pathname + (rest ? "?" + rest : "") + location.hash);
  }
}
window.cockpitFetch = (path, options = {}) =>
  fetch(path, { ...options, headers: { ...options.headers, "X-Cockpit-Key": pageKey } });

// The status line: what the last change did, in words; fsim's answer itself in data-answer.
function showAnswer(text, isError, answer) {
  answerLine.textContent = text;
  answerLine.classList.toggle("error", isError);
  answerLine.dataset.answer = answer;
  answerLine.title = answer;
}

function describe(what, answer) {
  if (answer.error !== undefined) return what + " refused: " + answer.error;
  if (answer.click !== undefined || answer.hold !== undefined || answer.drag !== undefined) {
    return what + (answer.hit === false ? ": no area of the module there" : "");
  }
  return what;
}

async function post(path, fields, what) {
  let text;
  let ok = false;
  try {
    const response = await cockpitFetch(path, { method: "POST", body: new URLSearchParams(fields) });
    text = await response.text();
    ok = response.ok;
    let answer;
    try {
      answer = JSON.parse(text);
    } catch (error) {
      answer = { error: "fsim answered " + response.status };
    }
    showAnswer(describe(what, answer), !ok || answer.error !== undefined, text);
  } catch (error) {
    showAnswer(what + " not sent: fsim cannot be reached", true, String(error));
  }
  return ok;
}

function refuse(text) {
  showAnswer(text, true, "");
}
