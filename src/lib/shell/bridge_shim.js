// The page's bridge to the program, injected before any script of the page runs:
// window.__TALLYVANE__.invoke(cmd, args) answers a promise that resolves with the command's
// value or rejects with its error text (a plain string, unchanged), and convertFileSrc(path)
// turns an absolute file path into an address of the asset scheme. A notice an answer carries
// (what the user must learn of besides it) is dispatched on window as a "tallyvane:notice"
// event just after the call settles.
(() => {
  "use strict";
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.tallyvane;
  if (!channel || window.__TALLYVANE__) return;
  const post = channel.postMessage.bind(channel);
  const parse = JSON.parse;
  const stringify = JSON.stringify;

  const errorText = (e) => (typeof e === "string" ? e : String((e && e.message) || e));
  const dispatch = window.dispatchEvent.bind(window);
  const tellNotice = (text) => {
    if (typeof text !== "string" || text === "") return;
    setTimeout(() => dispatch(new CustomEvent("tallyvane:notice", { detail: text })), 0);
  };

  function invoke(cmd, args) {
    let request;
    try {
      request = stringify({ cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(errorText(e));
    }
    return post(request).then(
      (reply) => {
        const answer = parse(reply);
        tellNotice(answer.notice);
        if (answer.ok) return answer.value;
        throw answer.error;
      },
      (e) => {
        throw errorText(e);
      },
    );
  }

  function convertFileSrc(path) {
    return "asset://localhost/" + encodeURIComponent(path);
  }

  Object.defineProperty(window, "__TALLYVANE__", {
    value: Object.freeze({ invoke, convertFileSrc }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
