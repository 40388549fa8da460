#!/bin/bash
# Ground truth for near-duplicate groups, from Debian icon themes, and the
# baselines any grouping has to beat: for each theme, MAX_ARTWORKS (default
# 1500) of its icon names, every size of each and six copies of its largest
# (ImageMagick to 24 and 32 px, Pillow LANCZOS to 48 px, JPEG quality 75
# over white, a slight blur, a slight colour shift; bench/groups_truth.py),
# measured over white; then the best single threshold of a 64-bit pHash and
# of the root distance on pair decisions, over all same-artwork pairs and
# over copies only, beside vexlor-groups at its three settings
# (bench/groups_score.py), and what the default gets wrong, by kind. oxygen
# and Tango are the themes its settings were chosen on; Adwaita, Yaru, mate
# and gnome are held out (mate and gnome were added after the settings were
# chosen), and Moka, elementary-xfce and Paper were added later; every
# setting is chosen on oxygen, Tango and the two sets below, but mate, Moka and the copies
# the held-out themes' groups left apart have been looked into to find what
# to measure, and two settings were chosen with Paper in view
# (docs/search.md says which). nuoveXT2 (LXDE's) and Faenza were added after
# every setting was fixed, and have not been looked into. Last, a set of many varied copies
# of three pictures (bench/groups_many_copies.py), each of which must stay
# one group, and brightened and contrast-changed copies of oxygen and Tango
# icons (bench/groups_brightened.py).
#
#   bash bench/groups_quality.sh [MAX_ARTWORKS] [THEME...]
set -euo pipefail
cd "$(dirname "$0")/.."
most=${1:-1500}
shift || true
themes=("$@")
[ "${#themes[@]}" -gt 0 ] || themes=(oxygen Tango Adwaita Yaru mate gnome Moka elementary-xfce Paper nuoveXT2 Faenza)

bash scripts/install-deps.sh bench
bash scripts/build.sh build > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for theme in "${themes[@]}" many-copies brightened; do
  mkdir -p "$work/$theme"
  case "$theme" in
    many-copies) /usr/bin/python3 bench/groups_many_copies.py "$work/$theme" ;;
    brightened) /usr/bin/python3 bench/groups_brightened.py "$work/$theme" ;;
    *) /usr/bin/python3 bench/groups_truth.py "/usr/share/icons/$theme" "$work/$theme" "$most" ;;
  esac
  build/vexlor-batch -q --background white -o "$work/$theme/data" "$work/$theme/list"
  for rule in default strict loose; do
    option=--$rule
    [ "$rule" = default ] && option=
    # shellcheck disable=SC2086
    build/vexlor-groups $option "$work/$theme/data" > "$work/$theme/groups-$rule"
  done
  echo "== $theme"
  /usr/bin/python3 bench/groups_score.py "$work/$theme" "$work/$theme"/groups-{default,strict,loose}
done
