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
  function newTid() {
    var bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return Array.prototype.map.call(bytes, function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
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

  function recordAnother() {
    var link = document.getElementById('another');
    var by = queryValue('By');
    if (link && by) link.href = link.getAttribute('href') + '?By=' + encodeURIComponent(by);
  }

  // The journal filter: the current filter shown in its fields, empty fields left out of the
  // address, and the spreadsheet link for the same filter.
  function journalFilter(form) {
    var query = new URLSearchParams(location.search);
    ['day', 'for', 'by'].forEach(function (name) {
      if (query.get(name)) form.elements[name].value = query.get(name);
    });
    var kept = new URLSearchParams();
    ['day', 'for', 'by'].forEach(function (name) { if (query.get(name)) kept.set(name, query.get(name)); });
    var csv = document.getElementById('csv');
    if (csv && kept.toString()) csv.href = csv.getAttribute('href') + '?' + kept.toString();
    form.addEventListener('submit', function () {
      ['day', 'for', 'by'].forEach(function (name) { form.elements[name].disabled = !form.elements[name].value; });
    });
    var wanted = location.hash === '#for' || location.hash === '#by' ? form.elements[location.hash.slice(1)] : null;
    if (wanted) wanted.focus();
  }

  // The server writes its journal table in English; the page puts the words of its own
  // language in their place (the data-words texts), and leaves anything else as written.
  function localizeJournal(section) {
    var words = JSON.parse(section.dataset.words);
    all(section, 'th, .JournalPages a').forEach(function (e) {
      var word = words[e.textContent.trim()];
      if (word) e.textContent = word;
    });
    all(section, '.JournalPages').forEach(function (p) {
      Array.prototype.forEach.call(p.childNodes, function (node) {
        if (node.nodeType !== Node.TEXT_NODE) return;
        node.textContent = node.textContent.replace(/Page (\d+) of (\d+)/, function (_, n, m) {
          return words.page.replace('{n}', n).replace('{m}', m);
        });
      });
    });
    all(section, '.JournalSummary').forEach(function (p) {
      var m = /^(\d+) transactions?((?:, (?:day|room|nurse) [^,]*)*)\.$/.exec(p.textContent.trim());
      if (!m) return;
      var text = m[1] === '1' ? words.one : words.many.replace('{n}', m[1]);
      var names = { day: 'on_day', room: 'in_room', nurse: 'of_nurse' };
      m[2].split(', ').slice(1).forEach(function (part) {
        var blank = part.indexOf(' ');
        text += words[names[part.slice(0, blank)]].replace('{x}', part.slice(blank + 1));
      });
      p.textContent = text + '.';
    });
    // A details cell holds lines "Label: value", a unit after amounts; a comment's own text
    // is never read as a label, since only the start of each line is.
    all(section, 'table.Journal td:nth-child(6)').forEach(function (cell) {
      Array.prototype.forEach.call(cell.childNodes, function (node) {
        if (node.nodeType !== Node.TEXT_NODE) return;
        var m = /^([A-Za-z-]+): ([\s\S]*)$/.exec(node.textContent);
        if (!m || !words.details[m[1]]) return;
        var value = m[1] === 'Comment' || m[1] === 'Visitors' ? m[2] : m[2].replace(/ min$/, ' ' + words.min);
        node.textContent = words.details[m[1]] + ': ' + value;
      });
    });
    all(section, '.JournalExport a').forEach(function (a) { a.textContent = words.export; });
    all(section, '.JournalCut').forEach(function (p) { p.textContent = words.cut; });
  }

  // The report says in English whether the journal kept the transaction; the page says it
  // in its own language above the report.
  function journalOutcome() {
    var said = document.querySelector('.report .Journal');
    if (!said) return;
    all(document, '[data-outcome]').forEach(function (p) {
      if (!said.classList.contains(p.dataset.outcome)) return;
      p.hidden = false;
      // A failure keeps the server's line: it carries the reason.
      if (p.dataset.outcome !== 'NotRecorded') said.hidden = true;
    });
  }

  function Form(form) {
    this.form = form;
    this.text = form.dataset;
    this.problems = [];
  }

  Form.prototype.boxes = function (prefix, checkedOnly) {
    return all(this.form, 'input[type=checkbox][id^="' + prefix + '"]' + (checkedOnly ? ':checked' : ''));
  };

  Form.prototype.codes = function (prefix) {
    return this.boxes(prefix, true).map(function (b) { return b.value; }).join(' ');
  };

  Form.prototype.start = function () {
    var form = this.form;
    // The id lives in the history entry, so going back to this form finds it again.
    var tid = form.elements.tid;
    var setTid = function (value) {
      tid.value = value;
      history.replaceState({ tid: value }, '');
    };
    setTid(history.state && history.state.tid ? history.state.tid : newTid());
    var when = document.getElementById('when');
    if (!when.value) when.value = localInputValue(new Date());
    queryValue('By').split(/\s+/).forEach(function (code) {
      var box = code && document.getElementById('n-' + code);
      if (box) box.checked = true;
    });
    all(form, '[data-service]').forEach(function (field) {
      field.addEventListener('input', function () {
        if (field.value.trim() !== '') document.getElementById(field.dataset.service).checked = true;
      });
    });
    var changed = function () {
      if (wasSent(tid.value)) setTid(newTid());
    };
    form.addEventListener('input', changed);
    form.addEventListener('change', changed);
    var self = this;
    form.addEventListener('submit', function (event) {
      if (!self.check()) {
        event.preventDefault();
        return;
      }
      self.fill();
      markSent(form.elements.tid.value);
    });
    // A cleared form is a new one: a new time and a new id.
    form.addEventListener('reset', function () {
      setTimeout(function () {
        self.clearProblems();
        when.value = localInputValue(new Date());
        setTid(newTid());
      }, 0);
    });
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
    else if (at.getTime() < now - 31 * 86400000) this.problem('when', this.text.errOld, when);
  };

  Form.prototype.checkAmount = function (field) {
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
    if (kind === 'oz' || kind === 'min') {
      var pattern = kind === 'oz' ? /^\d+([.,]\d+)?$/ : /^\d+$/;
      var number = Number(value.replace(',', '.'));
      if (!pattern.test(value) || number < min || number > max)
        this.problem(where, kind === 'oz' ? this.text.errOz : this.text.errMin, field);
    } else if (value.length > max) {
      this.problem(where, this.text.errLong.replace('{max}', max), field);
    }
  };

  Form.prototype.check = function () {
    this.clearProblems();
    this.checkTime();
    if (!this.codes('n-')) this.problem('nurses', this.text.errNurse, null);
    if (!this.codes('r-')) this.problem('residents', this.text.errResident, null);
    if (!this.codes('s-')) this.problem('services', this.text.errService, null);
    all(this.form, '[data-service]').forEach(this.checkAmount, this);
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
    all(this.form, '[data-kind="oz"], [data-kind="min"]').forEach(function (field) {
      field.value = field.value.trim().replace(',', '.');
    });
  };

  document.addEventListener('DOMContentLoaded', function () {
    keepQueryInLanguageLinks();
    journalLinks();
    recordAnother();
    journalOutcome();
    var filter = document.getElementById('filter');
    if (filter) journalFilter(filter);
    var journal = document.querySelector('section.journal[data-words]');
    if (journal) localizeJournal(journal);
    var form = document.getElementById('trans');
    if (form) new Form(form).start();
  });
})();
