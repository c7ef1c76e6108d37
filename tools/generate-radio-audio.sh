#!/usr/bin/env bash
# Synthesises the packaged radio audio: 16 background-music beds, 17 intro jingles and 11 station
# openers, under app/assets/audio. Everything is derived from fixed tables with sox in repeatable
# mode and encoded bit-exactly, so running it twice gives the same files.
#
#   tools/generate-radio-audio.sh [output-dir]      (default: app/assets/audio)
#
# Needs sox and ffmpeg (with the aac and libmp3lame encoders).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/app/assets/audio}
rate=44100
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$out/music" "$out/intros" "$out/digest_openings"

# Pitches are semitones from A4 (sox's %n notation), so transposing is plain arithmetic.
p() { echo "%$1"; }

SOX() { sox -R -V1 "$@"; }

# silence <file> <seconds>
silence() { SOX -r $rate -c 1 -n -b 16 "$1" trim 0 "$2"; }

# pluck <file> <seconds> <semitone> <gain-dB>: a plucked string that dies away to zero.
pluck() {
    SOX -r $rate -c 1 -n -b 16 "$1" synth "$2" pluck "$(p "$3")" fade q 0.004 "$2" 0.06 gain "$4"
}

# pad <file> <seconds> <gain-dB> <semitones...>: soft sine chord swelling in and out, so it
# starts and ends at zero amplitude (beds loop without a click).
pad() {
    local file=$1 dur=$2 gain=$3
    shift 3
    local args=() n=0
    for s in "$@"; do
        args+=(sine "$(p "$s")")
        n=$((n + 1))
    done
    SOX -r $rate -c $n -n -c 1 -b 16 "$file" synth "$dur" "${args[@]}" remix - \
        fade h "$(echo "$dur * 0.3" | bc -l)" "$dur" "$(echo "$dur * 0.45" | bc -l)" gain "$gain"
}

# bell <file> <seconds> <gain-dB> <semitones...>: struck chord with a long exponential decay.
bell() {
    local file=$1 dur=$2 gain=$3
    shift 3
    local args=() n=0
    for s in "$@"; do
        args+=(sine "$(p "$s")")
        n=$((n + 1))
    done
    SOX -r $rate -c $n -n -c 1 -b 16 "$file" synth "$dur" "${args[@]}" remix - \
        fade q 0.01 "$dur" "$(echo "$dur * 0.9" | bc -l)" gain "$gain"
}

# chord tones for a quality: maj or min, from a root in semitones.
tones() {
    local r=$1 q=$2
    if [ "$q" = min ]; then echo "$r $((r + 3)) $((r + 7))"; else echo "$r $((r + 4)) $((r + 7))"; fi
}

# concat <out> <files...>
concat() {
    local o=$1
    shift
    SOX "$@" "$o"
}

# mix <out> <files...> (summed, lengths padded to the longest)
mix() {
    local o=$1
    shift
    SOX -m "$@" "$o"
}

finish() { # <wav> <out> : normalise and encode by extension, bit-exact
    local wav=$1 dst=$2
    SOX "$wav" -r 22050 "$work/norm.wav" gain -n -3
    case "$dst" in
    *.wav) cp "$work/norm.wav" "$dst" ;;
    *.m4a) ffmpeg -nostdin -loglevel error -y -i "$work/norm.wav" -ac 1 -c:a aac -b:a 40k \
        -map_metadata -1 -fflags +bitexact -flags:a +bitexact "$dst" ;;
    *.mp3) ffmpeg -nostdin -loglevel error -y -i "$work/norm.wav" -ac 1 -c:a libmp3lame -b:a 40k \
        -map_metadata -1 -fflags +bitexact -flags:a +bitexact -write_xing 0 "$dst" ;;
    esac
}

# ---- Beds: four chords, pad plus a plucked eighth-note arpeggio; a whole number of bars ----
# root (semitones from A4, an octave or two down), progression (chord offsets and qualities), bar s
beds=(
    "-21 0:maj,7:maj,9:min,5:maj 2.4"
    "-19 0:maj,9:min,5:maj,7:maj 2.6"
    "-24 9:min,5:maj,0:maj,7:maj 2.4"
    "-16 0:maj,5:maj,9:min,7:maj 2.2"
    "-23 0:min,8:maj,3:maj,10:maj 2.6"
    "-18 0:maj,7:maj,5:maj,5:maj 2.4"
    "-20 0:min,5:min,10:maj,3:maj 2.8"
    "-22 0:maj,4:min,5:maj,7:maj 2.4"
    "-17 0:maj,9:min,2:min,7:maj 2.2"
    "-25 0:min,10:maj,8:maj,7:maj 2.6"
    "-21 5:maj,7:maj,4:min,9:min 2.4"
    "-14 0:maj,7:maj,9:min,4:min 2.8"
    "-19 0:min,3:maj,10:maj,5:min 2.4"
    "-24 0:maj,5:maj,0:maj,7:maj 2.2"
    "-16 9:min,7:maj,5:maj,7:maj 2.6"
    "-20 0:maj,2:min,4:min,5:maj 2.4"
)
arp_patterns=("0 1 2 1 0 1 2 1" "0 2 1 2 0 2 1 2" "0 1 2 3 2 1 0 1" "2 1 0 1 2 1 0 2")

i=0
for entry in "${beds[@]}"; do
    i=$((i + 1))
    read -r root prog bar <<<"$entry"
    pattern=(${arp_patterns[$(((i - 1) % 4))]})
    eighth=$(echo "$bar / 8" | bc -l)
    bars=()
    b=0
    IFS=',' read -ra chords <<<"$prog"
    for c in "${chords[@]}"; do
        b=$((b + 1))
        off=${c%%:*}
        q=${c##*:}
        read -r t0 t1 t2 <<<"$(tones $((root + off)) "$q")"
        pad "$work/pad.wav" "$bar" -14 "$t0" "$t1" "$t2" $((t0 + 12))
        notes=()
        up=(${t0} ${t1} ${t2} $((t0 + 12)))
        for k in 0 1 2 3 4 5 6 7; do
            pluck "$work/n$k.wav" "$eighth" $((up[pattern[k]] + 24)) -20
            notes+=("$work/n$k.wav")
        done
        concat "$work/arp.wav" "${notes[@]}"
        mix "$work/bar$b.wav" "$work/pad.wav" "$work/arp.wav"
        bars+=("$work/bar$b.wav")
    done
    concat "$work/bed.wav" "${bars[@]}"
    finish "$work/bed.wav" "$out/music/bgm_$i.m4a"
done

# ---- Jingles: a quick rising run and a ringing final chord; 1.9-2.6 s (over the 1.5 s punch-in
# threshold) ----
runs=("0 4 7 12" "0 2 4 7 9 12" "0 7 12 16" "0 3 7 10 12" "0 4 7 11 12" "7 4 0 7 12"
    "0 5 9 12" "0 2 7 9 14" "0 4 9 12 16" "0 7 4 12")
for i in $(seq 1 17); do
    root=$(((i * 5) % 12 - 12))
    run=(${runs[$(((i - 1) % ${#runs[@]}))]})
    step=$(echo "0.09 + ($i % 4) * 0.02" | bc -l)
    notes=()
    k=0
    for s in "${run[@]}"; do
        pluck "$work/j$k.wav" "$step" $((root + s)) -8
        notes+=("$work/j$k.wav")
        k=$((k + 1))
    done
    q=maj
    [ $((i % 3)) -eq 2 ] && q=min
    read -r t0 t1 t2 <<<"$(tones $((root + 12)) $q)"
    tail=$(echo "1.5 + ($i % 3) * 0.25" | bc -l)
    bell "$work/jb.wav" "$tail" -10 "$t0" "$t1" "$t2" $((t0 - 12))
    pluck "$work/jp.wav" "$tail" $((t0)) -6
    mix "$work/jend.wav" "$work/jb.wav" "$work/jp.wav"
    concat "$work/jingle.wav" "${notes[@]}" "$work/jend.wav"
    if [ "$i" -le 5 ]; then
        finish "$work/jingle.wav" "$out/intros/intro_$i.wav"
    else
        finish "$work/jingle.wav" "$out/intros/intro_$i.mp3"
    fi
done

# ---- Station openers: a swelling pad under a short melody, closed by a bell chord; ~4-5 s ----
melodies=("0 4 7 9 7 12" "0 2 4 7 4 9" "7 9 12 9 7 4" "0 7 5 4 2 0" "4 7 9 12 14 12"
    "0 3 5 7 10 12" "12 7 9 4 7 0" "0 4 2 5 4 7" "7 4 0 4 7 12" "0 5 7 9 7 5" "2 4 7 9 12 16")
for i in $(seq 1 11); do
    root=$(((i * 7) % 12 - 12))
    mel=(${melodies[$((i - 1))]})
    beat=$(echo "0.28 + ($i % 3) * 0.04" | bc -l)
    q=maj
    [ $((i % 4)) -eq 3 ] && q=min
    read -r t0 t1 t2 <<<"$(tones $((root - 12)) $q)"
    notes=()
    k=0
    silence "$work/lead.wav" 0.5
    notes+=("$work/lead.wav")
    for s in "${mel[@]}"; do
        pluck "$work/o$k.wav" "$beat" $((root + s)) -8
        notes+=("$work/o$k.wav")
        k=$((k + 1))
    done
    bell "$work/ob.wav" 2.2 -9 $((t0 + 24)) $((t1 + 24)) $((t2 + 24))
    notes+=("$work/ob.wav")
    concat "$work/melody.wav" "${notes[@]}"
    len=$(soxi -D "$work/melody.wav")
    pad "$work/opad.wav" "$len" -12 "$t0" "$t1" "$t2" $((t0 + 12))
    mix "$work/opener.wav" "$work/opad.wav" "$work/melody.wav"
    finish "$work/opener.wav" "$out/digest_openings/open-$i.m4a"
done

du -sh "$out"
