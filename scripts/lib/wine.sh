# Sourced by the scripts that run Windows programs under Wine: a private Xvfb display, a
# PulseAudio null sink and source, and a fresh-enough Wine prefix. Output of Wine programs goes to
# files, never into a pipe, while a wineserver runs.
#
#   wine_hazirla NAME DIR [WxH]  (the X screen, 1280x1024 by default)
#                           -> 0 and exports wine, wineserver, WINEPREFIX, DISPLAY, ...;
#                              1 (after saying why) where Wine cannot run here
#   winyol PATH             -> the Windows form of a Linux path (Z:\...)
# Everything started is stopped when the calling script exits.

winyol() { local p; p=$(readlink -f "$1"); echo "Z:${p//\//\\}"; }

wine_hazirla() {
  local nom=$1 w=$2 ekran=${3:-1280x1024}
  wine=""
  if [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64
  elif command -v wine64 >/dev/null; then wine=$(command -v wine64)
  elif command -v wine >/dev/null; then wine=$(command -v wine); fi
  if [ -z "$wine" ] || ! command -v Xvfb >/dev/null; then
    echo "$nom: Wine yoki Xvfb yo'q"; return 1
  fi
  wineserver=$(dirname "$wine")/wineserver
  [ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)

  mkdir -p "$w"
  rm -rf "$w/xdg"
  mkdir -p "$w/xdg" && chmod 700 "$w/xdg"
  export WINEPREFIX=$w/prefix XDG_RUNTIME_DIR=$w/xdg WINEDEBUG=-all WINEARCH=win64
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  wine_pidlar=()
  trap wine_tozala EXIT

  rm -f "$w/displey"
  exec 3> "$w/displey"
  Xvfb -displayfd 3 -screen 0 "${ekran}x24" -nolisten tcp > "$w/xvfb.log" 2>&1 &
  wine_pidlar+=($!)
  exec 3>&-
  for _ in $(seq 50); do [ -s "$w/displey" ] && break; sleep 0.1; done
  if [ ! -s "$w/displey" ]; then echo "$nom: Xvfb ishga tushmadi ($w/xvfb.log)"; return 1; fi
  export DISPLAY=":$(head -1 "$w/displey")"

  # A null sink and source, so MCI has an output and Core Audio a capture endpoint.
  if command -v pulseaudio >/dev/null; then
    PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
      --disable-shm=yes --load=module-native-protocol-unix --load=module-null-sink \
      --load="module-null-source source_name=sinov_mikrofon" --load=module-always-sink \
      > "$w/pulse.log" 2>&1 &
    wine_pidlar+=($!)
    export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
    sleep 1
  fi

  echo "$nom: wineboot -i ($WINEPREFIX)"
  if ! timeout 180 "$wine" wineboot -i > "$w/wineboot.log" 2>&1; then
    echo "$nom: Wine ishga tushmadi (wineboot, $w/wineboot.log)"; return 1
  fi
  "$wineserver" -w >/dev/null 2>&1 || true
  return 0
}

wine_tozala() {
  [ -n "${wineserver:-}" ] && WINEPREFIX=$WINEPREFIX "$wineserver" -k >/dev/null 2>&1 || true
  for p in "${wine_pidlar[@]}"; do kill "$p" 2>/dev/null || true; done
}
