# The conversion written the way a user would write it in awk, for the
# benchmark to compare against (and to check the listing against):
#   LC_ALL=C gawk -f tst2txt.awk quiz.tst > quiz.txt
# Lines end at CR, with an LF after it skipped; a Ctrl-Z ends the input.
BEGIN { RS = "\r\n?"; ORS = "\r\n" }

function squeeze(text) { gsub(/  +/, " ", text); return text }
function has_text(text) { return text ~ /[^ ]/ }

{
  line = $0
  stop = index(line, "\032")
  if (stop) line = substr(line, 1, stop - 1)
  if (index(line, "Title=")) {
    item = squeeze(substr(line, 7))
    if (has_text(item)) print item
    item = ""
  } else if (index(line, "[Question]") || index(line, "[End]")) {
    item = squeeze(item)
    if (has_text(item)) print ++number ". " item
    item = ""
  } else if (index(line, "QuestionLine")) {
    item = item " " substr(line, 14)
  }
  if (stop) exit
}
