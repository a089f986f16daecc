# One gallery picture: both output channels over time, then the spectrogram of their mix.
# Called with -e "data='...'; spectrogram='...'; output='...'; heading='...'; seconds=N; top=HZ;
# columns=N; rows=N".
set terminal pngcairo size 1000,760 font ",10" noenhanced
set output output
set datafile commentschars ";"
set multiplot title heading font ",13" layout 3,1 margins 0.08,0.97,0.07,0.92 spacing 0,0.06

set xrange [0:seconds]
set yrange [-1:1]
set ytics 0.5
set grid xtics ytics lc rgb "#dddddd"
set format x ""
set ylabel "left"
plot data using 1:2 with lines lw 0.6 lc rgb "#1f5fa8" notitle
set ylabel "right"
plot data using 1:3 with lines lw 0.6 lc rgb "#b8452a" notitle

set format x "%g s"
set xlabel "time"
set yrange [0:top]
set ytics auto
set format y "%.0s%c"
set ylabel "Hz"
unset grid
plot spectrogram binary filetype=png dx=(1.0*seconds/columns) dy=(1.0*top/rows) with rgbimage notitle
unset multiplot
