# Helpers of tests/lv2hosts/run-tests.sh: the case runner, and the factory bank as the VST build
# lists it and as the bundle's presets.ttl holds it.

source "$(dirname "${BASH_SOURCE[0]}")/../support/cases.sh"

# The factory programs as the VST build lists them: "NUMBER|NAME" lines.
"$render" info "$vst" | sed -n '/^Programs (/,/^$/s/^ *\([0-9][0-9]*\)  \(.*\)$/\1|\2/p' >"$tmp/programs"

# The presets as sordi reads presets.ttl: "URI<TAB>LABEL<TAB>SYMBOL VALUE SYMBOL VALUE ..." lines.
sordi -i turtle -o ntriples "$bundle/presets.ttl" "file://$bundle/presets.ttl" | awk '
    BEGIN { lv2 = "http://lv2plug.in/ns/lv2core#"; pset = "http://lv2plug.in/ns/ext/presets#"
            rdfs = "http://www.w3.org/2000/01/rdf-schema#" }
    function text(o) { sub(/^"/, "", o); sub(/"(\^\^<[^>]*>)?$/, "", o); return o }
    { s = $1; p = $2; o = $0; sub(/^[^ ]+ [^ ]+ /, "", o); sub(/ \.$/, "", o)
      gsub(/^<|>$/, "", s) }
    p == "<" lv2 "port>" { ports[s] = ports[s] " " o }
    p == "<" lv2 "symbol>" { symbol[s] = text(o) }
    p == "<" pset "value>" { value[s] = text(o) }
    p == "<" rdfs "label>" { label[s] = text(o) }
    END { for (s in label) {
              line = ""; n = split(ports[s], b, " ")
              for (i = 1; i <= n; ++i) line = line symbol[b[i]] " " value[b[i]] " "
              print s "\t" label[s] "\t" line } }' >"$tmp/presets"

# preset_field NAME 1|3: the URI or the control values of the preset labelled NAME.
preset_field() { awk -F '\t' -v name="$1" -v f="$2" '$2 == name { print $f }' "$tmp/presets"; }
