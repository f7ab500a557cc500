// The care log's pages. The form joins the ticked codes into the blank-separated lists the
// report reads, checks everything before it is sent (in the page's own language, from the
// form's data-err-* texts), and stamps the time the way the report's year rule expects:
// the year less 1900, so 2026 is sent as 126 and reported as 2026 again.
(function () {
  'use strict';

  function two(n) { return (n < 10 ? '0' : '') + n; }
  function isoDay(d) { return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()); }
  function localInputValue(d) {
    return isoDay(d) + 'T' + two(d.getHours()) + ':' + two(d.getMinutes());
  }
  function queryValue(name) {
    var value = new URLSearchParams(location.search).get(name);
    return value === null ? '' : value.trim();
  }
  function all(root, selector) { return Array.prototype.slice.call(root.querySelectorAll(selector)); }

  // One id per filled-in form: the journal keeps a transaction once however often it is sent
  // (a double click, a reload, the form sent again after going back). A form changed after it
  // was sent is another transaction and gets an id of its own; the ids sent are remembered
  // for the browser tab.
  function wasSent(tid) {
    try { return sessionStorage.getItem('sent:' + tid) === '1'; } catch (e) { return false; }
  }
  function markSent(tid) {
    try { sessionStorage.setItem('sent:' + tid, '1'); } catch (e) { /* private mode: no memory */ }
  }
  // What the tab remembers besides: where no address may carry it (a form sent by post).
  function remember(key, value) {
    try { sessionStorage.setItem(key, value); } catch (e) { /* private mode: no memory */ }
  }
  function recall(key) {
    try { return sessionStorage.getItem(key) || ''; } catch (e) { return ''; }
  }
  function newTid() {
    var bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return Array.prototype.map.call(bytes, function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
  }

  // ---- What a form holds, kept for the tab ----
  // The amounts and comments carry autocomplete="off", so that what is written about a
  // resident stays out of the browser's autofill history on a shared workstation; the
  // browser then gives them back to nobody, not even to the nurse going back to her own form.
  // The form keeps them itself: in its history entry, which belongs to this tab's session
  // history alone, and for a moment in the tab's sessionStorage while it moves to another
  // language's page.

  // The fields that say what was entered, each under a key that every language's form shares
  // (ids and names are the codes). Hidden fields are not among them: the form fills them
  // from the others when it is sent, or the server writes them.
  function enteredFields(form) {
    return Array.prototype.filter.call(form.elements, function (e) {
      return /^(INPUT|SELECT|TEXTAREA)$/.test(e.tagName) && (e.name || e.id) &&
             !/^(hidden|submit|reset|button|image|file|password)$/.test(e.type);
    });
  }
  function fieldKey(e) {
    if (e.type === 'checkbox' || e.type === 'radio') return e.id ? '#' + e.id : e.name + '=' + e.value;
    return e.name || '#' + e.id;
  }
  function fieldValues(form) {
    var values = {};
    enteredFields(form).forEach(function (e) {
      var key = fieldKey(e);
      if (e.type === 'checkbox' || e.type === 'radio') values[key] = e.checked;
      else if (e.type === 'select-multiple')
        values[key] = all(e, 'option').filter(function (o) { return o.selected; }).map(function (o) { return o.value; });
      else values[key] = e.value;
    });
    return values;
  }
  // Fields the values do not name keep what they have: a page newer than the values.
  function setFieldValues(form, values) {
    enteredFields(form).forEach(function (e) {
      var key = fieldKey(e);
      if (!Object.prototype.hasOwnProperty.call(values, key)) return;
      var value = values[key];
      if (e.type === 'checkbox' || e.type === 'radio') e.checked = value === true;
      else if (e.type === 'select-multiple')
        all(e, 'option').forEach(function (o) { o.selected = Array.isArray(value) && value.indexOf(o.value) >= 0; });
      else if (typeof value === 'string') e.value = value;
    });
  }
  function clearFieldValues(form) {
    enteredFields(form).forEach(function (e) {
      if (e.type === 'checkbox' || e.type === 'radio') e.checked = e.defaultChecked;
      else if (e.tagName === 'SELECT') all(e, 'option').forEach(function (o) { o.selected = o.defaultSelected; });
      else e.value = e.defaultValue;
    });
  }

  // Whose form it is. A form's values are only ever shown again to the sign-in that entered
  // them: after a sign-out, going back must not show the next nurse what the last one wrote
  // about a resident, nor let it be sent again under her name. A sign-in or sign-out sent
  // from any tab of the browser starts a new generation, so that even the same account signed
  // in afresh starts with empty forms.
  function signedAs() {
    var session = document.querySelector('.account .session[data-state]');
    if (!session) return '';
    if (session.dataset.state !== 'in') return 'out';
    var who = session.querySelector('.who');
    return ['in', session.dataset.nurse || '', session.dataset.role || '',
            who ? who.dataset.name || who.textContent.trim() : ''].join('\n');
  }
  function signInGeneration() {
    try { return localStorage.getItem('signin:generation') || ''; } catch (e) { return ''; }
  }
  function newSignInGeneration() {
    try { localStorage.setItem('signin:generation', newTid()); } catch (e) { /* private mode: the account check alone */ }
  }

  // A form moving to another page (another language's, or the same in the chosen language)
  // takes its values along in the tab; the page it goes to takes them at once, and only
  // there and then: a move that never arrived leaves nothing that a later form would find.
  var CARRIED = 'carry:form';
  function carryForm(to, state) {
    remember(CARRIED, JSON.stringify({ to: to.toLowerCase(), at: Date.now(), state: state }));
  }
  function takeCarriedForm() {
    var text = recall(CARRIED);
    if (!text) return null;
    try { sessionStorage.removeItem(CARRIED); } catch (e) { /* nothing was kept */ }
    var carried;
    try { carried = JSON.parse(text); } catch (e) { return null; }
    if (!carried || carried.to !== location.pathname.toLowerCase() || !(Math.abs(Date.now() - carried.at) < 60000))
      return null;
    return carried.state;
  }

  // ---- The language chosen ----
  // The server gives a page asked for without a language folder in the browser's language.
  // A language chosen with the switch is remembered in a cookie that holds the language
  // alone, and such a page then gives way to the same page in the chosen language.
  var LANGUAGE_COOKIE = 'pelmora_language';
  var LANGUAGE_FOLDER = /^[a-z]{2}-[a-z]{2}$/i;

  // The language folder a switch link leads into, or '' (a page's link to itself).
  function linkLanguage(a) {
    var folders = a.pathname.split('/').filter(function (s) { return LANGUAGE_FOLDER.test(s); });
    return folders.length ? folders[folders.length - 1] : '';
  }
  function chosenLanguage() {
    var m = new RegExp('(?:^|;\\s*)' + LANGUAGE_COOKIE + '=([^;]*)').exec(document.cookie);
    return m ? m[1].trim() : '';
  }
  function chooseLanguage(code) {
    document.cookie = LANGUAGE_COOKIE + '=' + code + '; Path=/; Max-Age=31536000; SameSite=Lax' +
                      (location.protocol === 'https:' ? '; Secure' : '');
  }

  // Pages that only show something, and so may be asked for again. A report records its
  // transaction when it is asked for. The sign-in page is also the answer to a sign-in sent
  // by post (to an address without a query) and the taker of one-time links; it is asked for
  // again only where its address says it was asked for to be shown.
  var SHOWS_ONLY = ['home', 'trans', 'codes', 'journal', 'day', 'admin', 'accounts', 'audit', 'help', 'port', 'updates'];
  function showsOnly(page) {
    if (page === 'signin') return location.search.length > 1 && !new URLSearchParams(location.search).has('link');
    return SHOWS_ONLY.indexOf(page) >= 0;
  }

  // Sends the browser to this page in the chosen language, where it was reached without a
  // language folder; true when it does. The page it goes to lies in a language folder, so it
  // never goes on from there.
  function toChosenLanguage(formState) {
    if (!/^https?:$/.test(location.protocol)) return false;
    if (!showsOnly(document.body.dataset.page)) return false;
    if (location.pathname.split('/').some(function (s) { return LANGUAGE_FOLDER.test(s); })) return false;
    var chosen = chosenLanguage().toLowerCase();
    if (!chosen) return false;
    var link = all(document, '.languages a').filter(function (a) {
      return linkLanguage(a).toLowerCase() === chosen;
    })[0];
    if (!link || link.getAttribute('aria-current')) return false;
    if (formState) carryForm(link.pathname, formState);
    location.replace(link.pathname + location.search + location.hash);
    return true;
  }

  // The switch remembers the language chosen, and a form goes along to the other language.
  function languageSwitch(care) {
    all(document, '.languages a').forEach(function (a) {
      a.addEventListener('click', function (event) {
        var code = linkLanguage(a);
        if (code) chooseLanguage(code);
        // A link opened in another tab leaves this form where it is.
        var here = !event.ctrlKey && !event.metaKey && !event.shiftKey && !event.altKey && event.button === 0 && !a.target;
        if (care && here) carryForm(a.pathname, care.saveState());
      });
    });
  }

  // A language link of a report or a journal shows the same transaction or the same filter.
  function keepQueryInLanguageLinks() {
    if (!location.search) return;
    all(document, '.languages a').forEach(function (a) { a.href = a.getAttribute('href') + location.search; });
  }

  function journalLinks() {
    all(document, 'a[data-journal="today"]').forEach(function (a) {
      a.href = a.getAttribute('href').split('?')[0] + '?day=' + isoDay(new Date());
    });
  }

  // A report reached from a form sent by post names only its entry; the nurses of that form
  // are remembered in the tab under the entry's id, which is all the address carries.
  function recordAnother() {
    var link = document.getElementById('another');
    if (!link) return;
    var by = queryValue('By'), entry = queryValue('entry');
    if (by) link.href = link.getAttribute('href') + '?By=' + encodeURIComponent(by);
    else if (entry && recall('by:' + entry)) link.href = link.getAttribute('href') + '?another=' + encodeURIComponent(entry);
  }

  // A filter form: the current filter shown in its fields, and empty fields left out of the
  // address. Returns the filter in force.
  function filterForm(form, names) {
    var query = new URLSearchParams(location.search);
    var kept = new URLSearchParams();
    names.forEach(function (name) {
      if (!query.get(name)) return;
      form.elements[name].value = query.get(name);
      kept.set(name, query.get(name));
    });
    form.addEventListener('submit', function () {
      names.forEach(function (name) { form.elements[name].disabled = !form.elements[name].value; });
    });
    // Going back to the page finds the fields as they were, not disabled.
    window.addEventListener('pageshow', function () {
      names.forEach(function (name) { form.elements[name].disabled = false; });
    });
    return kept;
  }

  // The journal filter, and the spreadsheet link for the same filter.
  function journalFilter(form) {
    var kept = filterForm(form, ['day', 'from', 'to', 'for', 'by']);
    var csv = document.getElementById('csv');
    if (csv && kept.toString()) csv.href = csv.getAttribute('href') + '?' + kept.toString();
    var wanted = location.hash === '#for' || location.hash === '#by' ? form.elements[location.hash.slice(1)] : null;
    if (wanted) wanted.focus();
  }

  // The session bar, which the server writes in English where sign-in is on. Returns the
  // session's element, or null where there is none.
  function sessionBar() {
    var session = document.querySelector('.account .session[data-state]');
    if (!session) return null;
    var words = JSON.parse(session.closest('.account').dataset.words);
    var link = session.querySelector('a');
    if (link && link.textContent.trim() === 'Sign in') link.textContent = words['Sign in'];
    var who = session.querySelector('.who');
    var m = who && /^Signed in as ([\s\S]*)$/.exec(who.textContent.trim());
    if (m) {
      who.dataset.name = m[1];
      who.textContent = words['Signed in as'] + ' ' + m[1];
    }
    var button = session.querySelector('button');
    if (button && button.textContent.trim() === 'Sign out') button.textContent = words['Sign out'];
    if (session.tagName === 'FORM') session.addEventListener('submit', newSignInGeneration);
    return session;
  }

  // The text nodes of a cell, also those inside the strike-through of a corrected row.
  function cellTexts(cell) {
    var nodes = [];
    [cell].concat(all(cell, 'del')).forEach(function (parent) {
      Array.prototype.forEach.call(parent.childNodes, function (node) {
        if (node.nodeType === Node.TEXT_NODE) nodes.push(node);
      });
    });
    return nodes;
  }

  // A paragraph of the page's language that ends in the server's English reason.
  function saidWithReason(p, prefix, reason) {
    var english = document.createElement('span');
    english.lang = 'en';
    english.textContent = reason;
    p.textContent = prefix + ' ';
    p.appendChild(english);
    p.lang = document.documentElement.lang;
  }

  // The server writes each message of a page in English, with the message's key in data-say
  // and each value it names in a data- attribute of its own; the page's words for that key
  // take its place, the values set in as text, counts as the page's language writes numbers.
  // A key the page has no words for keeps the server's English.
  function say(root, words) {
    var number = new Intl.NumberFormat(document.documentElement.lang);
    all(root, '[data-say]').forEach(function (e) {
      var word = words[e.dataset.say];
      if (typeof word !== 'string') return;
      e.textContent = word.replace(/\{(\w+)\}/g, function (whole, name) {
        var value = e.dataset[name];
        if (value === undefined) return whole;
        return (name === 'n' || name === 'm') && /^\d+$/.test(value) ? number.format(Number(value)) : value;
      });
    });
  }

  // The services column: each code by the form's label in the page's language, a line each,
  // with the code in its title; a code the page has no label for, or one cut short, stays as
  // the server wrote it.
  function localizeServices(cells, labels) {
    var byCode = {};
    Object.keys(labels || {}).forEach(function (code) { byCode[code.toLowerCase()] = labels[code]; });
    cells.forEach(function (cell) {
      cellTexts(cell).forEach(function (node) {
        var codes = node.textContent.split(' ').filter(Boolean);
        if (!codes.length) return;
        var shown = document.createDocumentFragment();
        codes.forEach(function (code, i) {
          if (i) shown.appendChild(document.createElement('br'));
          var label = byCode[code.toLowerCase()];
          if (!label) {
            shown.appendChild(document.createTextNode(code));
            return;
          }
          var service = document.createElement('span');
          service.className = 'service';
          service.title = code;
          service.textContent = label;
          shown.appendChild(service);
        });
        node.parentNode.replaceChild(shown, node);
      });
    });
  }

  // The server writes its journal table in English; the page puts the words of its own
  // language in their place (the data-words texts), and leaves anything else as written.
  function localizeJournal(section) {
    var words = JSON.parse(section.dataset.words);
    all(section, 'th, .JournalPages a').forEach(function (e) {
      var word = words[e.textContent.trim()];
      if (word) e.textContent = word;
    });
    say(section, words);
    localizeServices(all(section, 'table.Journal td:nth-child(5)'), words.services);
    localizeDetails(all(section, 'table.Journal td:nth-child(6)'), words);
    all(section, 'table.Journal tr.Corrected td:first-child > a').forEach(function (a) {
      if (a.textContent.trim() === 'Corrected') a.textContent = words.Corrected;
    });
  }

  // A details cell holds lines "Label: value", a unit after amounts, and "Void" alone on
  // the line of an entry that voids another; a comment's own text is never read as a
  // label, since only the start of each line is. The labels are the server's, and so are
  // the units in words.units, which the page's word for minutes replaces.
  function localizeDetails(cells, words) {
    cells.forEach(function (cell) {
      cellTexts(cell).forEach(function (node) {
        if (node.textContent === 'Void') {
          node.textContent = words.details.Void;
          return;
        }
        var m = /^([^:]+): ([\s\S]*)$/.exec(node.textContent);
        if (!m || !Object.prototype.hasOwnProperty.call(words.details, m[1]) ||
            !words.details[m[1]]) return;
        var unit = (words.units || {})[m[1]], value = m[2];
        if (unit && value.slice(-unit.length) === unit)
          value = value.slice(0, -unit.length) + ' ' + words.min;
        node.textContent = words.details[m[1]] + ': ' + value;
      });
    });
  }

  // A resident's day, which the server writes in English as the journal: the headings of
  // its tables (the totals named by the details' labels), its messages, the services by
  // the form's labels and the unit of minutes.
  function localizeDay(section) {
    var words = JSON.parse(section.dataset.words);
    all(section, 'th').forEach(function (e) {
      var key = e.textContent.trim();
      var word = Object.prototype.hasOwnProperty.call(words.details, key) ? words.details[key] : words[key];
      if (typeof word === 'string' && word) e.textContent = word;
    });
    say(section, words);
    all(section, 'table.DayTotals td').forEach(function (cell) {
      var m = /^(\d+) min$/.exec(cell.textContent.trim());
      if (m) cell.textContent = m[1] + ' ' + words.min;
    });
    localizeServices(all(section, 'table.DayServices td:nth-child(1), table.Day td:nth-child(2)'), words.services);
    localizeDetails(all(section, 'table.Day td:nth-child(4)'), words);
  }

  // The report says in English whether the journal kept the transaction; the page says it
  // in its own language above the report.
  function journalOutcome() {
    var said = all(document, '.report .Journal');
    var line = function (kind) {
      return said.filter(function (p) { return p.classList.contains(kind); })[0];
    };
    // Refused for want of a session: the page's own line, whose way to sign in leads back
    // to the form rather than to this report, which shows nothing once reloaded. A journal
    // that cannot be used, or did not answer: the page's line says what to do, and the
    // server's English line adds nothing to it.
    var particular = ['SignInFirst', 'Unavailable', 'Unanswered', 'UnknownCode'];
    for (var i = 0; i < particular.length; ++i) {
      var refused = line(particular[i]);
      var mine = document.querySelector('[data-outcome="' + particular[i] + '"]');
      if (refused && mine) {
        mine.hidden = false;
        refused.hidden = true;
        return;
      }
    }
    all(document, '[data-outcome]').forEach(function (p) {
      var theirs = line(p.dataset.outcome);
      if (!theirs) return;
      p.hidden = false;
      // A failure keeps the server's line: it carries the reason.
      if (p.dataset.outcome !== 'NotRecorded') theirs.hidden = true;
    });
  }

  // The report's lines about corrections, in the page's language; a reason stays as the
  // nurse wrote it.
  function localizeReport(section) {
    var words = JSON.parse(section.dataset.words);
    var lang = document.documentElement.lang;
    all(section, '.Journal.Correct a').forEach(function (a) {
      if (a.textContent.trim() !== 'Correct this entry') return;
      a.textContent = words['Correct this entry'];
      a.parentNode.lang = lang;
    });
    [['Corrects', 'This entry corrects ', 'corrects'], ['Void', 'This entry voids ', 'voids'],
     ['CorrectedBy', 'This entry was corrected by ', 'corrected_by']].forEach(function (kind) {
      all(section, '.Journal.' + kind[0]).forEach(function (p) {
        var first = p.firstChild, link = p.querySelector('a');
        if (!first || first.nodeType !== Node.TEXT_NODE || first.textContent !== kind[1] || first.nextSibling !== link) return;
        var after = link.nextSibling;
        var rest = after && after.nodeType === Node.TEXT_NODE ? after.textContent : '';
        var m = /^\.(?:\s*Reason: ([\s\S]*))?\s*$/.exec(rest);
        if (!m) return;
        var parts = words[kind[2]].split('{x}');
        var tail = parts[1] || '';
        if (m[1] !== undefined) tail += ' ' + words.Reason + ': ' + m[1];
        first.textContent = parts[0];
        if (after && after.nodeType === Node.TEXT_NODE) after.textContent = tail;
        else p.insertBefore(document.createTextNode(tail), link.nextSibling);
        p.lang = lang;
      });
    });
  }

  // The sign-in page: the page's own line for how the last attempt ended, and the focus
  // where the nurse goes on typing.
  function signInPage(form) {
    var said = form.querySelector('.SignIn');
    var name = document.getElementById('name'), password = document.getElementById('password');
    var failed = false;
    if (said) {
      all(document, '[data-signin]').forEach(function (p) {
        if (!said.classList.contains(p.dataset.signin)) return;
        p.hidden = false;
        said.hidden = true;
        failed = p.dataset.signin === 'Failed';
      });
    }
    // After a wrong password the name typed stays, as the tab remembers it.
    if (failed && !name.value) name.value = recall('signin:name');
    (name.value ? password : name).focus();
    form.addEventListener('submit', function () {
      remember('signin:name', name.value.trim());
      newSignInGeneration();
    });
  }

  // The administrator's tables of accounts and of the audit log, written by the server in
  // English: headings, buttons, roles, actions and the lines about what was done.
  function localizeAdmin(section) {
    var words = JSON.parse(section.dataset.words);
    var word = function (e, table) {
      var w = (table || words)[e.textContent.trim()];
      if (typeof w === 'string') e.textContent = w;
    };
    all(section, 'th, button, .AuditPages a').forEach(function (e) { word(e); });
    // The column of buttons has no heading of its own to see; a screen reader hears one, and
    // each button names the account it changes.
    all(section, 'table.Accounts th:empty').forEach(function (th) {
      var hidden = document.createElement('span');
      hidden.className = 'visually-hidden';
      hidden.textContent = words.Change;
      th.appendChild(hidden);
    });
    all(section, 'table.Accounts tr').forEach(function (tr) {
      var name = tr.querySelector('td'), button = tr.querySelector('button');
      if (name && button) button.setAttribute('aria-label', button.textContent + ' ' + name.textContent);
    });
    if (words.roles) all(section, 'table.Accounts td:nth-child(3)').forEach(function (e) { word(e, words.roles); });
    if (words.actions) all(section, 'table.Audit td:nth-child(4)').forEach(function (e) { word(e, words.actions); });
    say(section, words);
    all(section, '.AuditSummary').forEach(function (p) {
      var m = /^(\d+) events?\.$/.exec(p.textContent.trim());
      if (m) p.textContent = (m[1] === '1' ? words.one : words.many.replace('{n}', m[1])) + '.';
    });
    all(section, '.Admin.Done').forEach(function (p) {
      var m = /^Account ([\s\S]+) (added|disabled|enabled)\.$/.exec(p.textContent.trim());
      if (m && words[m[2]]) p.textContent = words[m[2]].replace('{x}', m[1]);
    });
    all(section, '.Admin.Failed').forEach(function (p) {
      var m = /^Not done: ([\s\S]*)$/.exec(p.textContent.trim());
      if (m && words.not_done) saidWithReason(p, words.not_done, m[1]);
    });
  }

  function Form(form) {
    this.form = form;
    this.text = form.dataset;
    this.problems = [];
    this.original = document.getElementById('original');
    this.originalTime = '';
    this.who = signedAs();
    this.generation = signInGeneration();
  }

  // The fields an entry keeps besides its id, time and codes, by the names the form sends
  // them under: the server's list, in the form's data-values.
  function valueFields(form) { return (form.dataset.values || '').split(' ').filter(Boolean); }

  // Liquid and food may be given in ounces or in millilitres and grams, each unit in a field
  // of its own (the server derives the ounces of a metric amount); the choice of unit beside
  // them says which field counts, and the style sheet shows only that one.
  function unitChoice(field) {
    var amount = field.closest('.amount');
    return amount ? amount.querySelector('select[data-units]') : null;
  }
  function isChosen(field) {
    var choice = unitChoice(field);
    return !choice || choice.value === field.dataset.kind;
  }
  function unitFields(choice) { return all(choice.closest('.amount'), 'input[data-kind]'); }

  // The report's time as the form sends it (the year less 1900) in the form's own field.
  function inputTime(sent) {
    var m = /^(\d+)\/(\d\d?)\/(\d\d?) (\d\d?):(\d\d)/.exec(sent || '');
    if (!m) return '';
    var year = Number(m[1]);
    if (year < 1900) year += 1900;
    return year + '-' + two(Number(m[2])) + '-' + two(Number(m[3])) + 'T' + two(Number(m[4])) + ':' + m[5];
  }

  Form.prototype.boxes = function (prefix, checkedOnly) {
    return all(this.form, 'input[type=checkbox][id^="' + prefix + '"]' + (checkedOnly ? ':checked' : ''));
  };

  Form.prototype.codes = function (prefix) {
    return this.boxes(prefix, true).map(function (b) { return b.value; }).join(' ');
  };

  Form.prototype.start = function () {
    var form = this.form, self = this;
    // The id lives in the history entry with what was entered, so going back to this form
    // finds both again, and the form sent again unchanged is the same transaction.
    var tid = form.elements.tid;
    var setTid = function (value) {
      tid.value = value;
      self.saveState();
    };
    var kept = this.keptState();
    tid.value = kept.tid || newTid();
    var when = document.getElementById('when');
    // Signed in, the form goes by post: what it carries stays out of addresses and logs.
    var session = document.querySelector('.account .session[data-state]');
    if (session) form.method = 'post';
    if (this.original) {
      this.openCorrection();
    } else {
      if (!when.value) when.value = localInputValue(new Date());
      var by = queryValue('By') || recall('by:' + queryValue('another'));
      if (!by && session) by = session.dataset.nurse || '';
      by.split(/\s+/).forEach(function (code) {
        var box = code && document.getElementById('n-' + code);
        if (box) box.checked = true;
      });
    }
    if (kept.fields) setFieldValues(form, kept.fields);
    this.saveState();
    var refused = form.querySelector('.CorrectRefused');
    if (refused) this.showRefused(refused);
    all(form, '[data-service]').forEach(function (field) {
      field.addEventListener('input', function () {
        if (field.value.trim() !== '') document.getElementById(field.dataset.service).checked = true;
      });
    });
    // A number typed before the unit was changed is meant in the unit chosen now.
    all(form, 'select[data-units]').forEach(function (choice) {
      choice.addEventListener('change', function () {
        var fields = unitFields(choice);
        var chosen = fields.filter(isChosen)[0];
        fields.forEach(function (field) {
          if (field === chosen) return;
          if (chosen && !chosen.value.trim()) chosen.value = field.value;
          field.value = '';
        });
      });
    });
    var changed = function () {
      if (wasSent(tid.value)) setTid(newTid());
    };
    form.addEventListener('input', changed);
    form.addEventListener('change', changed);
    // Typing is kept a moment after the last key, so that the history entry is not rewritten
    // at every key (browsers stop pages that rewrite it too often).
    var typing = 0;
    form.addEventListener('input', function () {
      clearTimeout(typing);
      typing = setTimeout(function () { self.saveState(); }, 300);
    });
    form.addEventListener('change', function () { self.saveState(); });
    form.addEventListener('submit', function (event) {
      if (!self.check()) {
        event.preventDefault();
        return;
      }
      self.fill();
      markSent(form.elements.tid.value);
      if (form.method === 'post') remember('by:' + form.elements.tid.value, form.elements.By.value);
      self.saveState();
    });
    // A cleared form is a new one: a new time and a new id. A correction cleared shows the
    // original again, whose values are the form's defaults.
    form.addEventListener('reset', function () {
      setTimeout(function () {
        self.clearProblems();
        when.value = self.originalTime || localInputValue(new Date());
        setTid(newTid());
      }, 0);
    });
  };

  // What the form held when this page was last left: carried from the page it came from
  // (another language's), or kept in this history entry. Values of another sign-in are not
  // shown, and whatever the browser gave back of them is cleared.
  Form.prototype.keptState = function () {
    var state = takeCarriedForm() || history.state;
    if (!state || !state.tid) return {};
    var mine = state.form && state.form.who === this.who && state.form.generation === this.generation;
    if (!mine) {
      clearFieldValues(this.form);
      return {};
    }
    return { tid: state.tid, fields: state.form.fields };
  };

  // Keeps the form's id and values in its history entry; returns what it kept.
  Form.prototype.saveState = function () {
    var state = { tid: this.form.elements.tid.value,
                  form: { who: this.who, generation: this.generation, fields: fieldValues(this.form) } };
    try {
      history.replaceState(state, '');
    } catch (e) { /* a browser refusing to keep it: going back finds the form as the browser does */ }
    return state;
  };

  // A form kept whole by the browser (the back-forward cache) across a sign-in or sign-out
  // belongs to the one before: the page is asked for again, as the sign-in now in force.
  Form.prototype.stale = function () {
    return signInGeneration() !== this.generation;
  };

  // The server shows the entry to correct in #original; the form starts as that entry was,
  // and the correction part asks why it is corrected.
  Form.prototype.openCorrection = function () {
    var form = this.form, d = this.original.dataset;
    var part = document.getElementById('correction');
    part.disabled = false;
    part.hidden = false;
    form.elements.corrects.value = d.tid || '';
    document.getElementById('reason').required = true;
    var tick = function (prefix, codes) {
      (codes || '').split(/\s+/).forEach(function (code) {
        all(form, 'input[type=checkbox][id^="' + prefix + '"]').forEach(function (box) {
          if (code && box.value === code) box.checked = box.defaultChecked = true;
        });
      });
    };
    tick('n-', d.by);
    tick('r-', d['for']);
    tick('s-', d.svc);
    valueFields(form).forEach(function (name) {
      var field = form.elements[name];
      if (field && d[name]) field.value = field.defaultValue = d[name];
    });
    // An amount given in millilitres or grams is corrected in that unit; its ounces were
    // derived from it.
    all(form, 'select[data-units]').forEach(function (choice) {
      var given = unitFields(choice).filter(function (field) { return field.value; });
      var metric = given.filter(function (field) { return field.dataset.kind !== 'oz'; })[0];
      var unit = metric ? metric.dataset.kind : given.length ? 'oz' : '';
      if (!unit) return;
      all(choice, 'option').forEach(function (o) { o.selected = o.defaultSelected = o.value === unit; });
      unitFields(choice).forEach(function (field) {
        if (!isChosen(field)) field.value = field.defaultValue = '';
      });
    });
    var when = document.getElementById('when');
    this.originalTime = inputTime(d.time);
    when.value = when.defaultValue = this.originalTime;
    var heading = document.querySelector('main h1');
    if (heading && this.text.correctTitle) {
      heading.textContent = this.text.correctTitle;
      document.title = this.text.correctTitle + document.title.slice(document.title.indexOf(' · '));
    }
  };

  // Why the entry cannot be corrected, in the page's language, where it is seen first.
  Form.prototype.showRefused = function (p) {
    var m = /^This entry cannot be corrected: ([\s\S]*)$/.exec(p.textContent.trim());
    if (m && this.text.correctRefused) saidWithReason(p, this.text.correctRefused, m[1]);
    p.setAttribute('role', 'alert');
    this.form.insertBefore(p, this.form.firstChild);
  };

  Form.prototype.clearProblems = function () {
    this.problems = [];
    all(this.form, '.error').forEach(function (e) { e.textContent = ''; });
    all(this.form, '[aria-invalid]').forEach(function (e) { e.removeAttribute('aria-invalid'); });
    document.getElementById('summary').hidden = true;
  };

  Form.prototype.problem = function (where, message, field) {
    document.getElementById('e-' + where).textContent = message;
    if (field) field.setAttribute('aria-invalid', 'true');
    this.problems.push(field || document.getElementById('e-' + where));
  };

  Form.prototype.checkTime = function () {
    var when = document.getElementById('when');
    var at = when.value ? new Date(when.value) : null;
    var now = Date.now();
    if (!at || isNaN(at.getTime())) this.problem('when', this.text.errTime, when);
    else if (at.getTime() > now + 5 * 60000) this.problem('when', this.text.errFuture, when);
    // A correction keeps the time of the entry it corrects, however long ago that was.
    else if (at.getTime() < now - 31 * 86400000 && when.value !== this.originalTime)
      this.problem('when', this.text.errOld, when);
  };

  Form.prototype.checkAmount = function (field) {
    if (!isChosen(field)) return;
    var value = field.value.trim();
    var box = document.getElementById(field.dataset.service);
    var kind = field.dataset.kind, min = Number(field.dataset.min), max = Number(field.dataset.max);
    var where = field.name;
    if (value === '') {
      if (box.checked) this.problem(where, this.text.errMissing, field);
      return;
    }
    if (!box.checked) {
      this.problem(where, this.text.errUnticked, field);
      return;
    }
    var numbers = { oz: this.text.errOz, min: this.text.errMin, ml: this.text.errMl, g: this.text.errG };
    if (numbers[kind]) {
      var pattern = kind === 'oz' ? /^\d+([.,]\d+)?$/ : /^\d+$/;
      var number = Number(value.replace(',', '.'));
      if (!pattern.test(value) || number < min || number > max)
        this.problem(where, numbers[kind].replace('{min}', min).replace('{max}', max), field);
    } else if (value.length > max) {
      this.problem(where, this.text.errLong.replace('{max}', max), field);
    }
  };

  Form.prototype.check = function () {
    this.clearProblems();
    this.checkTime();
    // An entry voided altogether needs no nurse, resident or service of its own.
    var voiding = this.original && document.getElementById('void').checked;
    if (!voiding) {
      if (!this.codes('n-')) this.problem('nurses', this.text.errNurse, null);
      if (!this.codes('r-')) this.problem('residents', this.text.errResident, null);
      if (!this.codes('s-')) this.problem('services', this.text.errService, null);
      all(this.form, '[data-service]').forEach(this.checkAmount, this);
    }
    var reason = document.getElementById('reason');
    if (this.original && !reason.value.trim()) this.problem('reason', this.text.errReason, reason);
    if (!this.problems.length) return true;
    // The summary lists every problem, each a link to its field, for those who cannot see
    // the marks further down.
    var summary = document.getElementById('summary');
    summary.textContent = this.text.errSummary;
    var list = document.createElement('ul');
    this.problems.forEach(function (where) {
      var field = where.classList.contains('error') ? where.closest('fieldset, section').querySelector('input') : where;
      var message = where.classList.contains('error') ? where : document.getElementById(where.getAttribute('aria-describedby').split(' ').pop());
      var link = document.createElement('a');
      link.href = '#' + field.id;
      link.textContent = message.textContent;
      link.addEventListener('click', function (event) { event.preventDefault(); field.focus(); });
      var item = document.createElement('li');
      item.appendChild(link);
      list.appendChild(item);
    });
    summary.appendChild(list);
    summary.hidden = false;
    var first = this.problems[0];
    if (first.classList.contains('error')) {
      first = first.closest('fieldset, section').querySelector('input') || first;
    }
    first.focus();
    return false;
  };

  Form.prototype.fill = function () {
    var f = this.form.elements;
    var at = new Date(document.getElementById('when').value);
    f.Time.value = (at.getFullYear() - 1900) + '/' + two(at.getMonth() + 1) + '/' + two(at.getDate()) +
                   ' ' + two(at.getHours()) + ':' + two(at.getMinutes());
    f.By.value = this.codes('n-');
    f.For.value = this.codes('r-');
    f.Svc.value = this.codes('s-');
    all(this.form, '[data-kind="oz"], [data-kind="min"], [data-kind="ml"], [data-kind="g"]').forEach(function (field) {
      field.value = isChosen(field) ? field.value.trim().replace(',', '.') : '';
    });
  };

  document.addEventListener('DOMContentLoaded', function () {
    var form = document.getElementById('trans');
    var shown = form && history.state && history.state.form ? history.state : null;
    if (toChosenLanguage(shown)) return;
    keepQueryInLanguageLinks();
    sessionBar();
    journalLinks();
    recordAnother();
    journalOutcome();
    var report = document.querySelector('section.report[data-words]');
    if (report) localizeReport(report);
    var filter = document.getElementById('filter');
    if (filter) journalFilter(filter);
    var journal = document.querySelector('section.journal[data-words]');
    if (journal) localizeJournal(journal);
    all(document, 'form.residentday').forEach(function (f) { filterForm(f, ['for', 'day']); });
    var day = document.querySelector('section.day[data-words]');
    if (day) localizeDay(day);
    all(document, 'button[data-print]').forEach(function (b) {
      b.addEventListener('click', function () { window.print(); });
    });
    var audit = document.getElementById('audit-filter');
    if (audit) filterForm(audit, ['day', 'account', 'action']);
    all(document, 'section.admin[data-words]').forEach(localizeAdmin);
    var signin = document.getElementById('signin');
    if (signin) signInPage(signin);
    var care = form ? new Form(form) : null;
    if (care) care.start();
    languageSwitch(care);
    // A page the browser kept whole and shows again runs nothing of the above.
    window.addEventListener('pageshow', function (event) {
      if (!event.persisted) return;
      if (care && care.stale()) location.reload();
      else toChosenLanguage(care ? care.saveState() : null);
    });
  });

  // ---- How the pages lay out on a screen and on paper ----------------------------------

  // The Record bar stands over the foot of the screen; its height, kept in --record-bar,
  // sizes the scroll padding that keeps a field reached with the keyboard above it.
  function trackRecordBar(bar) {
    var root = document.documentElement;
    var set = function () { root.style.setProperty('--record-bar', bar.offsetHeight + 'px'); };
    set();
    if (window.ResizeObserver) new ResizeObserver(set).observe(bar);
    // Chromium leaves a tall field that is partly on the screen already where it is, even
    // when the rest lies under the bar; the page moves it up the rest of the way.
    var form = bar.closest('form');
    form.addEventListener('focusin', function (event) {
      if (bar.contains(event.target)) return;
      var under = event.target.getBoundingClientRect().bottom + 8 - bar.getBoundingClientRect().top;
      if (under > 0) window.scrollBy(0, under);
    });
  }

  // A table the server writes as rows only, headings first: the headings go into a thead,
  // so a printout repeats them on every sheet, and each cell gets the heading of its column
  // (by then in the page's language) in data-label, under which a phone shows it. The roles
  // keep the table a table for screen readers where a small screen shows its rows as blocks.
  function labelColumns(table) {
    var first = table.rows[0];
    if (!table.tHead && first && first.cells.length && first.cells[0].tagName === 'TH')
      table.createTHead().appendChild(first);
    if (!table.tHead) return;
    var headings = Array.prototype.map.call(table.tHead.rows[0].cells, function (th) {
      return th.textContent.trim();
    });
    keepTableRoles(table);
    all(table, 'tbody td').forEach(function (cell) {
      if (headings[cell.cellIndex]) cell.dataset.label = headings[cell.cellIndex];
      if (!cell.textContent.trim()) cell.classList.add('blank');
    });
    table.classList.add('labelled');
  }

  function keepTableRoles(table) {
    table.setAttribute('role', 'table');
    all(table, 'thead, tbody').forEach(function (group) { group.setAttribute('role', 'rowgroup'); });
    Array.prototype.forEach.call(table.rows, function (row) {
      row.setAttribute('role', 'row');
      Array.prototype.forEach.call(row.cells, function (cell) {
        var header = cell.tagName === 'TH';
        cell.setAttribute('role', !header ? 'cell' : cell.scope === 'rowgroup' ? 'rowheader' : 'columnheader');
      });
    });
  }

  // A printout says when it was printed: the words of data-printed, the date as the page's
  // language writes it. Written at once, for a print preview, and again just before printing.
  function printDate(p) {
    var write = function () {
      var now = new Date(), when;
      try {
        when = now.toLocaleString(document.documentElement.lang, { dateStyle: 'long', timeStyle: 'short' });
      } catch (e) {
        when = now.toLocaleString();
      }
      p.textContent = p.dataset.printed.replace('{date}', when);
    };
    write();
    window.addEventListener('beforeprint', write);
  }

  // After the page's own start, so that the journal's headings are in its language already.
  document.addEventListener('DOMContentLoaded', function () {
    var bar = document.querySelector('#trans .actions');
    if (bar) trackRecordBar(bar);
    all(document, 'table.Journal, table.Day').forEach(labelColumns);
    all(document, 'table.services').forEach(keepTableRoles);
    all(document, '.printed[data-printed]').forEach(printDate);
  });
})();
