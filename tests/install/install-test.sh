#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR under a prefix of its own and checks what a
# desktop session finds there: the programs, desktop entries that pass desktop-file-validate
# and point at installed programs, the D-Bus service file, the icons, and the application
# as the handler of vantora:// links.
#   install-test.sh BUILD_FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=/opt/vantora-test
root="$work/root"
fail() {
  echo "install test: $*" >&2
  exit 1
}

DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log" >&2
  fail "cmake --install failed"
}
installed="$root$prefix"

for program in VantoraDesktop VantoraMail VantoraShareSheet VantoraLauncher; do
  [ -x "$installed/bin/$program" ] || fail "$program is not installed as a program"
done

# Resources go under share/, where the programs look for them, and not beside the programs.
for bundle in TargetBundleOSX.bundle UtilsBundleOSX.bundle; do
  [ -d "$installed/share/vantora/$bundle" ] || fail "no resource bundle share/vantora/$bundle"
  [ ! -e "$installed/bin/$bundle" ] || fail "the resource bundle $bundle is in bin/"
done

applications="$installed/share/applications"
for entry in com.vantora.desktop.desktop com.vantora.desktop.send.desktop; do
  [ -f "$applications/$entry" ] || fail "no $entry"
  desktop-file-validate "$applications/$entry" || fail "$entry does not validate"
  # The entries name the programs where the prefix puts them (the DESTDIR is only staging).
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$applications/$entry")
  [ "$exec_program" = "${exec_program#"$root"}" ] || fail "$entry names the staging folder"
  [ -x "$root$exec_program" ] || fail "$entry starts $exec_program, which is not installed"
done
grep -qx 'MimeType=x-scheme-handler/vantora;' "$applications/com.vantora.desktop.desktop" ||
  fail "the application does not take vantora:// links"
grep -qx 'DBusActivatable=true' "$applications/com.vantora.desktop.desktop" || fail "not D-Bus activatable"

service="$installed/share/dbus-1/services/com.vantora.desktop.service"
[ -f "$service" ] || fail "no D-Bus service file"
grep -qx 'Name=com.vantora.desktop' "$service" || fail "the service file names another bus name"
service_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$service")
[ -x "$root$service_program" ] || fail "the service file starts $service_program, which is not installed"

for icon in apps/com.vantora.desktop.svg status/com.vantora.desktop-status.svg \
  status/com.vantora.desktop-status-inverted.svg; do
  [ -s "$installed/share/icons/hicolor/scalable/$icon" ] || fail "no icon $icon"
done

# The desktop's own query, in a session that knows only the installed data.
handler=$(env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DESKTOP_SESSION \
  XDG_DATA_DIRS="$installed/share" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_CONFIG_DIRS="$work/config-dirs" HOME="$work/home" \
  xdg-mime query default x-scheme-handler/vantora)
[ "$handler" = com.vantora.desktop.desktop ] || fail "vantora:// links open with '$handler'"
echo "install test: passed"
