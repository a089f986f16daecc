# Reads the LV2 bundle's plug-in description, then its presets; prints one line per preset:
# NAME|MAIN SETTINGS.
FNR == 1 { file++ }
file == 1 && /lv2:symbol "/ { split($0, q, "\""); sym = q[2]; order[++ports] = sym }
file == 1 && /lv2:name "/ && sym != "" { split($0, q, "\""); name[sym] = q[2] }
file == 1 && /units:unit units:db/ { unit[sym] = " dB" }
file == 1 && /units:unit units:pc/ { unit[sym] = " %" }
file == 1 && /lv2:scalePoint/ {
    split($0, q, "\""); v = $0; sub(/.*rdf:value /, "", v); sub(/ .*/, "", v); choice[sym, v + 0] = q[2]
}
file == 2 && /rdfs:label "/ { if (label != "") emit(); split($0, q, "\""); label = q[2]; delete val }
file == 2 && /lv2:symbol "/ { split($0, q, "\""); psym = q[2] }
file == 2 && /pset:value/ { v = $0; sub(/.*pset:value /, "", v); val[psym] = v + 0 }
END { if (label != "") emit() }
function percent(s) { return sprintf("%s %.0f %%", name[s], val[s]) }
function emit(   text, i, s, cells) {
    if (val["mode"] == 0) {
        text = "Single: " choice["effect", val["effect"]] " at " sprintf("%.0f %%", val["mix"])
    } else {
        for (i = 1; i <= ports; i++) {
            s = order[i]
            if (s ~ /^amt[0-9]+$/ && val[s] != 0) cells = cells (cells == "" ? "" : ", ") percent(s)
        }
        text = "Link: " (cells == "" ? "no cell" : cells)
    }
    text = text "; Speed " choice["speed", val["speed"]] ", " percent("feedback")
    if (val["output"] != 0) text = text sprintf(", Output %+.1f dB", val["output"])
    print label "|" text
}
