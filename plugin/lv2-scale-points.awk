# JUCE 7.0.5 writes the scale points of discrete parameters as normalised
# values (0 ... 1) while their minimum, maximum and default are in the
# parameter's own units, so LV2 hosts label the wrong values. Rewrites every
# scale point as minimum + step index, the value the plug-in takes for it.
/^plug:/ { minimum = ""; maximum = "" }
/^\tlv2:minimum / { minimum = $2 + 0 }
/^\tlv2:maximum / { maximum = $2 + 0 }
/^\t\trdf:value / && minimum != "" && maximum != "" {
    value = minimum + int ($2 * (maximum - minimum) + 0.5)
    sub (/rdf:value [^ ;]+/, "rdf:value " value)
}
{ print }
