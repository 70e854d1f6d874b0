#!/bin/sh
# Runs a test program as an unprivileged user when started as root, so that file
# permissions take effect; exits 77 (skipped) when that user cannot run it.
if [ "$(id -u)" != 0 ]; then
    exec "$@"
fi
if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$1"; then
    echo "the unprivileged user cannot run $1" >&2
    exit 77
fi
cd /tmp || exit 1
exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp "$@"
