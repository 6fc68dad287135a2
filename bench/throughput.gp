# Load throughput against picture size, from bench_loads' loads.dat.
# Usage: gnuplot -e "data='loads.dat'; out='throughput.png'; machine='...'" bench/throughput.gp
set terminal pngcairo size 1100,500 font "sans,10"
set output out
set multiplot layout 1,2 title "Loading a page-cached BMP in a fresh process (pixel bytes / median time; higher is better)\n".machine
set logscale x 2
set xlabel "pixel data (MiB)"
set ylabel "GB/s"
set yrange [0:*]
set grid
set key below horizontal
set format x "%g"
do for [bits in "24 8"] {
    set title bits."-bit"
    plot data using ($1 == bits ? $4 : 1/0):6 with linespoints lw 3 pt 7 title "ours, all CPUs", \
         '' using ($1 == bits ? $4 : 1/0):12 with linespoints lw 2 pt 6 title "ours, 4 CPUs", \
         '' using ($1 == bits ? $4 : 1/0):11 with linespoints lw 2 pt 8 title "ours, 2 CPUs", \
         '' using ($1 == bits ? $4 : 1/0):10 with linespoints lw 2 pt 12 title "ours, 1 CPU", \
         '' using ($1 == bits ? $4 : 1/0):5 with linespoints lw 2 pt 5 title "floor: fopen + fread", \
         '' using ($1 == bits ? $4 : 1/0):7 with linespoints lw 1 dt 2 pt 4 title "floor, huge pages (back to back)", \
         '' using ($1 == bits ? $4 : 1/0):8 with linespoints lw 2 pt 9 title "SDL\\_LoadBMP", \
         '' using ($1 == bits ? $4 : 1/0):9 with linespoints lw 2 pt 11 title "stbi\\_load"
}
unset multiplot
