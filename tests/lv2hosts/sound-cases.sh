# lv2apply (lilv) runs the LV2 library one frame at a time with no time input; vesperine-render
# runs the VST library with --block 1 on a transport at 120 BPM from 0. For the same settings
# both files hold the same samples.
#
# The Glitch voicing cuts its slices where the beat position crosses its grid. Without time the
# plug-in counts beats itself, block after block, and after 6000 one-frame blocks stands at
# 0.2499999999999808 where the transport says 0.25: its cuts come a frame later and the two
# files part there. Programs in which Glitch sounds are therefore not compared.

input=$tmp/input.wav
"$check" write-input "$input" 2 48000 1 float

# glitch_sounds "SYMBOL VALUE ...": Glitch (effect 14) chosen in Single mode, or given an amount
# (amt15) in Link mode.
glitch_sounds() {
    awk '{ for (i = 1; i < NF; i += 2) v[$i] = $(i + 1) }
         END { exit !((v["mode"] == 0 && v["effect"] == 14 && v["mix"] > 0) ||
                      (v["mode"] == 1 && v["amt15"] > 0)) }' <<<"$1"
}

# same_sound "SYMBOL VALUE ..." RENDER_OPTIONS...: lv2apply given the controls and
# vesperine-render given the options write the same samples.
same_sound() {
    local words controls=() i
    read -ra words <<<"$1"
    shift
    for ((i = 0; i < ${#words[@]}; i += 2)); do controls+=(-c "${words[i]}" "${words[i + 1]}"); done
    run lv2apply -i "$input" -o "$tmp/lv2apply.wav" "${controls[@]}" "$plugin_uri"
    want_rc 0 || return 1
    run "$render" render "$input" "$tmp/render.wav" --plugin "$vst" --block 1 --no-tail --force "$@"
    want_rc 0 || return 1
    run "$check" same "$tmp/lv2apply.wav" "$tmp/render.wav"
    [ "$rc" -eq 0 ] || why "lv2apply against vesperine-render: $out$err"
}

echo "--- lv2apply against vesperine-render"
case_ "lv2apply with the default controls sounds as vesperine-render with the defaults" same_sound ""
while IFS='|' read -r number name; do
    controls=$(preset_field "$name" 3)
    if [ -z "$controls" ]; then
        case_ "presets.ttl holds program $number, $name" why "no preset is labelled '$name'"
        continue
    fi
    if glitch_sounds "$controls"; then
        echo "skip program $number, $name: Glitch follows the beat position"
        continue
    fi
    case_ "lv2apply with preset '$name' as 22 controls sounds as vesperine-render --program $number" \
        same_sound "$controls" --program "$number"
done <"$tmp/programs"
rm -f "$tmp/lv2apply.wav" "$tmp/render.wav"
