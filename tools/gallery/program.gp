# One gallery picture: both output channels' level in dB over time, then the spectrogram of
# their mix. Large type, so that the labels stay readable at card size.
# Called with -e "data='...'; spectrogram='...'; output='...'; heading='...'; seconds=N; top=HZ;
# floor=DB; columns=N; rows=N".
set terminal pngcairo size 1000,700 font ",20" noenhanced
set output output
set multiplot title heading font ",24" layout 2,1 margins 0.12,0.97,0.12,0.88 spacing 0,0.05

set xrange [0:seconds]
set yrange [floor:0]
set ytics 30
set grid xtics ytics lc rgb "#cccccc"
set format x ""
set ylabel "dBFS"
set key top right horizontal samplen 1.5 font ",18"
plot data using 1:2 with lines lw 2 lc rgb "#1f5fa8" title "left", \
     data using 1:3 with lines lw 2 lc rgb "#b8452a" dt 2 title "right"

set format x "%g s"
set yrange [0:top]
set ytics 4000
set format y "%.0s%c"
set ylabel "Hz"
unset grid
unset key
plot spectrogram binary filetype=png dx=(1.0*seconds/columns) dy=(1.0*top/rows) with rgbimage notitle
