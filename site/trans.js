// Joins the ticked codes into the blank-separated lists the report expects, and stamps
// the time in the form the care log has always used (year less 1900, then the date).
function joinChecked(form, name) {
  var codes = [];
  var boxes = form.querySelectorAll('input[name="' + name + '"]:checked');
  for (var i = 0; i < boxes.length; i++) codes.push(boxes[i].value);
  return codes.join(' ');
}
function joinSelected(select) {
  var codes = [];
  for (var i = 0; i < select.options.length; i++)
    if (select.options[i].selected) codes.push(select.options[i].value);
  return codes.join(' ');
}
function two(n) { return (n < 10 ? '0' : '') + n; }
function stampTime(form) {
  var d = new Date();
  form.Time.value = (d.getFullYear() - 1900) + '/' + two(d.getMonth() + 1) + '/' + two(d.getDate()) +
                    ' ' + two(d.getHours()) + ':' + two(d.getMinutes());
  form.By.value = joinChecked(form, 'nurse');
  form.Svc.value = joinChecked(form, 'svc');
  var forList = joinSelected(form.For);
  form.For.disabled = true;
  var hidden = document.createElement('input');
  hidden.type = 'hidden'; hidden.name = 'For'; hidden.value = forList;
  form.appendChild(hidden);
  var boxes = form.querySelectorAll('input[name="nurse"], input[name="svc"]');
  for (var i = 0; i < boxes.length; i++) boxes[i].disabled = true;
  return true;
}
