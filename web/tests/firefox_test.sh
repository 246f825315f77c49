#!/bin/bash
# Firefox ESR renders the page opened from disk. Debian packages no driver
# for Firefox, so this is its headless screenshot: the page must show its
# heading and controls (many colours, not a blank or an error page), and
# Firefox must report no error of the page's.
#   firefox_test.sh INDEX.HTML
set -euo pipefail
page=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
before=$(sha256sum < "$page")
# A profile of its own that asks for nothing on the network.
mkdir "$folder/profile"
cat > "$folder/profile/user.js" <<'PREFS'
user_pref("app.update.enabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("browser.safebrowsing.update.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("browser.aboutwelcome.enabled", false);
PREFS
HOME=$folder MOZ_HEADLESS=1 timeout 120 firefox-esr --headless --no-remote \
  --profile "$folder/profile" --window-size 1280,900 \
  --screenshot "$folder/page.png" "file://$page" > "$folder/log" 2>&1 || {
  cat "$folder/log" >&2
  exit 1
}
[[ -s $folder/page.png ]] || { echo "no screenshot" >&2; cat "$folder/log" >&2; exit 1; }
colours=$(convert "$folder/page.png" -format %k info:)
echo "firefox: screenshot of $(identify -format '%wx%h' "$folder/page.png"), $colours colours"
((colours > 50)) || { echo "the page looks blank" >&2; exit 1; }
if grep -i -E 'JavaScript error|Content-Security-Policy' "$folder/log" >&2; then exit 1; fi
[[ $(sha256sum < "$page") == "$before" ]] || { echo "the page was changed" >&2; exit 1; }
