#!/usr/bin/env bash
# Runs drive_menu.mjs with the npm package "emulators" at its pinned version,
# installing it first into CACHE (a folder under the build tree) when it is
# not there: a fresh machine needs only Node and npm.
# usage: drive_menu.sh CACHE WORKDIR dosbox-x|dosbox true|false
# exit 0 done, 1 failed, 77 skipped (no Node or npm at all)
set -u
version=8.4.2
cache=$(realpath -m "${1:?usage: drive_menu.sh CACHE WORKDIR dosbox-x|dosbox true|false}")
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v node >/dev/null || { echo "SKIPPED: no node (Debian: apt-get install nodejs npm)"; exit 77; }
command -v npm >/dev/null || { echo "SKIPPED: no npm (Debian: apt-get install npm)"; exit 77; }
mkdir -p "$cache"
installed() {
    node -e 'process.exit(require(process.argv[1]).version === process.argv[2] ? 0 : 1)' \
        "$cache/node_modules/emulators/package.json" "$version" 2>/dev/null
}
# Tests run at once share the cache: one installs, the others wait.
(
    flock 9
    installed && exit 0
    echo "installing emulators@$version into $cache"
    timeout 300 npm install --prefix "$cache" --no-save --no-audit --no-fund --loglevel=error "emulators@$version" ||
        { echo "FAIL: npm could not install emulators@$version"; exit 1; }
    installed || { echo "FAIL: emulators@$version is not in $cache after npm install"; exit 1; }
) 9>"$cache/.lock" || exit 1
exec timeout 170 node "$here/drive_menu.mjs" "$cache" "$@"
