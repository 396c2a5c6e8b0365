// The page's own words: its loading, problem and closed screens show before the program runs,
// so the page picks their language itself, as the program will pick its own: the --language
// flag in the address, else the grown-up's choice (the program keeps a copy here, keepChoice),
// else the browser's first language the slate has, else English. T() marks a text for xgettext
// (scripts/update-po); {1}, {2} are its values, which a translation may put in its own order.
var slateTexts = (function () {
  // Each language's translations of the texts below, put in by the site build from po/<lang>.po.
  var CATALOGUES = {};
  var KEY = 'tallyhop-slate-language';
  function T(text) { return text; }

  var TEXTS = {
    name: T('Tallyhop Slate'),
    loading: T('Getting the slate ready…'),
    // TRANSLATORS: {1} megabytes arrived of {2} in all.
    loadingOf: T('Getting the slate ready… {1} of {2} MB'),
    loadingSoFar: T('Getting the slate ready… {1} MB'),
    again: T('Try again'),
    closedTitle: T('Bye for now!'),
    closedText: T('You can close this tab. The drawings are kept for next time.'),
    closedAgain: T('Start again'),
  };
  // What went wrong, in words a parent understands; {1} names the file that did not come.
  var PROBLEMS = {
    noWasm: [T('This browser cannot run the slate'),
             T('It lacks WebAssembly, which the slate needs. A current Chrome, Firefox, Safari or Edge runs it.')],
    noWebgl: [T('This browser cannot draw the slate'),
              T('It does not offer WebGL drawing here. Turning on graphics acceleration in the browser\'s ' +
                'settings, or another browser, helps.')],
    missing: [T('The slate could not be loaded'),
              T('A part of it ({1}) is missing on the site or the connection broke. Reloading the page may ' +
                'help; if not, the site\'s keeper needs to copy the slate again.')],
    notStarted: [T('This browser cannot run the slate'), T('Its program did not start.')],
    stopped: [T('Something went wrong'), T('The slate stopped. Reloading the page starts it again.')],
  };

  // "hi" for "hi-IN", "HI", "hi_IN.UTF-8"; "" for a language the page has no words for.
  function codeOf(name) {
    var code = String(name || '').toLowerCase().split(/[-_.@;]/)[0];
    return code === 'en' || Object.prototype.hasOwnProperty.call(CATALOGUES, code) ? code : '';
  }
  function stored() {
    try {
      return localStorage.getItem(KEY) || '';
    } catch (e) {  // storage refused: the browser's languages decide
      return '';
    }
  }
  function choose() {
    var args = new URLSearchParams(location.search).getAll('arg'), flag = '';
    args.forEach(function (a, i) {
      if (a === '--language') flag = args[i + 1] || '';
    });
    var asked = [flag, stored()].concat(navigator.languages || [navigator.language]);
    for (var i = 0; i < asked.length; i++) {
      var code = codeOf(asked[i]);
      if (code) return code;
    }
    return 'en';
  }
  var language = choose();
  var words = CATALOGUES[language] || {};

  function fill(text, values) {
    return text.replace(/\{([1-9])\}/g, function (all, n) {
      return values && values[n - 1] !== undefined ? String(values[n - 1]) : all;
    });
  }
  function tr(text, values, inLanguage) {
    var table = inLanguage ? CATALOGUES[inLanguage] || {} : words;
    return fill(table[text] || text, values);
  }
  return {
    language: language,
    // The text for a key of TEXTS in the page's language, its {1}, {2} filled from `values`.
    text: function (key, values) { return tr(TEXTS[key], values); },
    // [title, text] of a kind of PROBLEMS, in the page's language or `inLanguage` ("en").
    problem: function (kind, values, inLanguage) {
      return PROBLEMS[kind].map(function (t) { return tr(t, values, inLanguage); });
    },
    // The grown-up's choice from the program, "" for none: the page follows it from the next load.
    keepChoice: function (code) {
      try {
        if (code) localStorage.setItem(KEY, code);
        else localStorage.removeItem(KEY);
      } catch (e) {
        console.warn('tallyhop-slate: the page cannot keep the language chosen: ' + e);
      }
    },
  };
})();
