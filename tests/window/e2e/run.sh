#!/usr/bin/env bash
# Runs drive.py (or the driver named by E2E_DRIVER, e.g. edit.py) against the
# real window: needs an X server (xvfb-run gives one) and starts a D-Bus
# session with the accessibility bus, so the window's widgets can be found by
# name as assistive tools find them.
#   run.sh ANVARA_WINDOW SAMPLES_DIR SHOTS_DIR
set -euo pipefail
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export XDG_CONFIG_HOME
XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
unset QT_QPA_PLATFORM
# The drivers share desktop.py; keep its compiled copy out of the source tree.
export PYTHONDONTWRITEBYTECODE=1
# In a sanitizer build: llvmpipe keeps two small blocks allocated from code it
# generated and unloaded, which no suppression can name. This check is about
# behaviour; the unit suites check our memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# The driver starts once the accessibility bus answers on the session bus
# with its address; a bus that never comes fails the check, saying so.
exec dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  deadline=$((SECONDS + 15))
  # Asked only once the launcher owns its name: a call before would have the
  # session bus start a second launcher.
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true" &&
        dbus-send --session --print-reply --reply-timeout=1000 --dest=org.a11y.Bus /org/a11y/bus \
          org.a11y.Bus.GetAddress 2>/dev/null | grep -q "string \"unix:"; do
    if ((SECONDS >= deadline)); then
      echo "e2e: FAILED: the accessibility bus (org.a11y.Bus) did not answer within 15 s" >&2
      exit 1
    fi
    sleep 0.05
  done
  /usr/bin/python3 "$0" "$@"
' "$(dirname "$0")/${E2E_DRIVER:-drive.py}" "$@"
