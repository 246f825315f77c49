// The counts on each file's card, once the whole file is checked: what
// its listing holds and how many questions the rules leave out of it,
// linked to the first finding that tells of one.
"use strict";

// The findings whose question is not in the listing (see the check's
// counts, core_api.cc): an empty-item of no marker is an empty question's.
function leavesOutAQuestion(finding) {
  return ["unclosed-question", "title-in-question"].includes(finding.name) ||
    (finding.name === "empty-item" && !finding.marker);
}

// "12 questions, 2 titles; 3 questions left out", the last a link to the
// first finding that tells of one; nothing until the whole file is checked.
function showCounts(entry) {
  const node = entry.view.counts;
  const counts = entry.checked && entry.checked.counts;
  if (!counts) return node.replaceChildren();
  const {titles, questions, questionsLeftOut} = counts;
  const written = [format(ngettext("%d question", "%d questions", questions), questions),
                   format(ngettext("%d title", "%d titles", titles), titles)];
  if (questionsLeftOut === 0) return node.replaceChildren(format(_("%s, %s"), ...written));
  const leftOut = format(ngettext("%d question left out", "%d questions left out",
                                  questionsLeftOut), questionsLeftOut);
  const text = format(_("%s, %s; %s"), ...written, leftOut);
  const at = text.lastIndexOf(leftOut);
  const first = entry.checked.findings.findIndex(leavesOutAQuestion);
  const target = document.getElementById(entry.id + "-finding-" + (first + 1));
  node.replaceChildren(text.slice(0, at),
    target ? element("a", {href: "#" + target.id, text: leftOut}) : leftOut,
    text.slice(at + leftOut.length));
}

pageHooks.viewMade.push((entry) => {
  entry.view.counts = element("p", {class: "counts"});
  entry.view.heading.after(entry.view.counts);
});
pageHooks.viewDrawn.push(showCounts);
pageHooks.checked.push(showCounts);
