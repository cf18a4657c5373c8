#!/bin/bash
# Runs the Windows build of the update helper under wine against the Windows
# builds of the stand-in installer and host, in a wine prefix of its own that
# is created for this run and removed after it.
#   run_wine_tests.sh <kavori_updater.exe> <stand-in installer.exe> <stand-in host.exe>
set -u

helper=$1
installer=$2
host=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/updater-wine-XXXXXX")
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/tmp"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
# No .NET or HTML engine set-up and no desktop menu entries for the new prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

cleanup() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {  # check <description> <command...>
  local what=$1
  shift
  if "$@"; then
    echo "ok    $what"
  else
    echo "FAIL  $what"
    failures=$((failures + 1))
  fi
}
absent() { for path; do [ ! -e "$path" ] || return 1; done; }
same_text() { [ "$(cat "$1" 2>/dev/null)" == "$2" ] && [ "$(wc -c <"$1")" -eq "${#2}" ]; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
# The arguments a stand-in recorded for its n-th start, without the time field.
recorded_arguments() { sed -n "${2}p" "$1.args" | cut -f2-; }

started=$(now_ms)
wineboot -i >/dev/null 2>&1
echo "wine prefix set up in $(($(now_ms) - started)) ms"

# Each case gets a folder with a blank in its name, as "Program Files" has.
case_dir() {
  local dir="$work/case $1"
  mkdir -p "$dir"
  cp "$installer" "$dir/setup.exe"
  cp "$host" "$dir/app.exe"
  echo "$dir"
}
run_helper() {  # run_helper <arguments...>; sets rc and took_ms
  local begin
  begin=$(now_ms)
  wine "$helper" "$@" >/dev/null 2>&1
  rc=$?
  took_ms=$(($(now_ms) - begin))
}

# 1. A required pair missing: exit code 87 and no result file.
dir=$(case_dir missing)
W=$(windows_path "$dir")
sha=$(sha256sum "$dir/setup.exe" | cut -c1-64)
run_helper --installer "$W\\setup.exe" --sha256 "$sha" --app "$W\\app.exe" --result "$W\\updates\\last-update-result.json"
check "no --parent-pid: exit code 87 (got $rc)" [ "$rc" -eq 87 ]
run_helper --parent-pid 0 --installer "$W\\setup.exe" --sha256 "$sha" --app "$W\\app.exe" --result
check "--result without a value: exit code 87 (got $rc)" [ "$rc" -eq 87 ]
check "no result file and nothing started" absent "$dir/updates" "$dir/setup.exe.args" "$dir/app.exe.args"

# 2. The installer does not match its digest: 23, not run, host not started.
dir=$(case_dir mismatch)
W=$(windows_path "$dir")
wrong=$(printf 'another release' | sha256sum | cut -c1-64)
run_helper --parent-pid 0 --installer "$W\\setup.exe" --sha256 "$wrong" --app "$W\\app.exe" \
  --result "$W\\updates\\last-update-result.json"
check "digest mismatch: exit code 23 (got $rc)" [ "$rc" -eq 23 ]
check "digest mismatch: result line" same_text "$dir/updates/last-update-result.json" \
  '{"success":false,"rolledBack":false,"exitCode":23,"reason":"sha256_mismatch"}'
check "digest mismatch: installer not run, host not started" absent "$dir/setup.exe.args" "$dir/app.exe.args"

# 4. The new version ends after 2 s and a matching previous installer is
#    handed over: it is installed, the host started again, 1067 recorded.
#    Started now and checked after case 3: the two wait out their hosts at
#    the same time.
dir4=$(case_dir rollback)
W4=$(windows_path "$dir4")
cp "$installer" "$dir4/previous setup.exe"
printf 'previous release' >>"$dir4/previous setup.exe"
echo "end 2000" >"$dir4/app.exe.mode"
sha=$(sha256sum "$dir4/setup.exe" | cut -c1-64)
previous_sha=$(sha256sum "$dir4/previous setup.exe" | cut -c1-64)
(
  run_helper --parent-pid 0 --installer "$W4\\setup.exe" --sha256 "$sha" --app "$W4\\app.exe" \
    --result "$W4\\updates\\last-update-result.json" \
    --rollback-installer "$W4\\previous setup.exe" --rollback-sha256 "$previous_sha"
  echo "$rc $took_ms" >"$work/rollback.outcome"
) &
rollback_run=$!

# 3. Success: the digest given in upper case, the installer ends with 3010
#    (done, restart required), the host stays up; the result folder does not
#    exist yet and the installer's log lands in it. The restarted host is
#    judged for the 3 s that KAVORI_RELAUNCH_JUDGE_MS sets (the 10 s default
#    is the rollback run's, whose host ends after 2 s within it).
dir=$(case_dir success)
W=$(windows_path "$dir")
echo 3010 >"$dir/setup.exe.exitcode"
echo stay >"$dir/app.exe.mode"
SHA=$(sha256sum "$dir/setup.exe" | cut -c1-64 | tr a-f A-F)
KAVORI_RELAUNCH_JUDGE_MS=3000 run_helper --parent-pid 0 --installer "$W\\setup.exe" --sha256 "$SHA" \
  --app "$W\\app.exe" --result "$W\\new folder\\updates\\last-update-result.json"
touch "$dir/app.exe.stop"
echo "success run took $took_ms ms"
check "success: exit code 0 (got $rc)" [ "$rc" -eq 0 ]
check "success: result line" same_text "$dir/new folder/updates/last-update-result.json" \
  '{"success":true,"rolledBack":false,"exitCode":0,"reason":"success"}'
check "success: installer arguments" [ "$(recorded_arguments "$dir/setup.exe" 1)" == \
  "$(printf '/VERYSILENT\t/SUPPRESSMSGBOXES\t/NORESTART\t/LOG=%s\\new folder\\updates\\installer.log' "$W")" ]
check "success: installer log beside the result file" [ -s "$dir/new folder/updates/installer.log" ]
check "success: host started once with --post-update" [ "$(cut -f2- "$dir/app.exe.args")" == "--post-update" ]
check "success: judged for the 3 s the variable sets, not the default 10 s" \
  [ "$took_ms" -ge 3000 -a "$took_ms" -lt 10000 ]

# 4., checked: the rollback run started before case 3.
wait "$rollback_run"
read -r rc took_ms <"$work/rollback.outcome"
dir=$dir4
echo "rollback run took $took_ms ms"
check "rollback: exit status is the low byte of 1067 (got $rc)" [ "$rc" -eq $((1067 & 255)) ]
check "rollback: result line" same_text "$dir/updates/last-update-result.json" \
  '{"success":false,"rolledBack":true,"exitCode":1067,"reason":"rollback_success"}'
check "rollback: previous installer run with the same arguments" \
  [ "$(recorded_arguments "$dir/previous setup.exe" 1)" == "$(recorded_arguments "$dir/setup.exe" 1)" ]
for _ in $(seq 100); do [ "$(wc -l <"$dir/app.exe.args")" -ge 2 ] && break; sleep 0.1; done
check "rollback: host started with --post-update, then --post-rollback" \
  [ "$(cut -f2- "$dir/app.exe.args" | tr '\n' ' ')" == "--post-update --post-rollback " ]

echo "wine run done in $(($(now_ms) - started)) ms, $failures failed"
[ "$failures" -eq 0 ]
