#!/usr/bin/env bash
# Plays level 1 headless with all three slots set to each weapon kind in turn and
# checks the bot wins it.  Usage: tools/check_weapons.sh [build dir] [KIND...]
set -u
build=${1:-build}
shift || true
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(FLUSH WIDE BURST SINUS BUBBLE BOUNCING_FISH BOUNCING_BUBBLE FLYING_FISH RAY)
failed=0
for kind in "${kinds[@]}"; do
    data=$(mktemp -d)
    line=$("$build/douse" --headless --autoplay 1 --level-timeout 60 --data-dir "$data" --equip "$kind" 2>/dev/null |
           grep '^\[autoplay\] level 1 ')
    rm -rf "$data"
    case "$line" in
        *": win "*) echo "ok   $kind: $line" ;;
        *) echo "FAIL $kind: ${line:-no result}"; failed=1 ;;
    esac
done
exit $failed
