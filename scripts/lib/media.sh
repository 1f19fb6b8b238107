# shellcheck shell=bash
# Turns a recording of quavlin-record (its frame-NNNNN.png and tones.csv) into an
# animated GIF, or an MP4 with its tones.wav, on the recording's own timeline: each
# frame one 60 Hz refresh, and the frame before a tone held on screen while the tone
# plays, as the demo holds it.

# quavlin_make_gif RECORDING FRAMES STEP SIZE GIF
# Every STEP-th of the first FRAMES frames, scaled to SIZE (e.g. 400x300): STEP 3 gives
# 20 pictures a second, which GIF's delays in hundredths of a second keep exactly.
quavlin_make_gif() {
  local recording="$1" frames="$2" step="$3" size="$4" gif="$5" arguments=()
  mapfile -t arguments < <(awk -F, -v frames="$frames" -v step="$step" -v size="$size" \
    -v folder="$recording" '
    NR > 1 { held[$1] += $3 }
    END {
      for (first = 1; first <= frames; first += step) {
        ms = step * 1000 / 60
        # A tone in the frames that follow this picture holds it.
        for (frame = first + 1; frame <= first + step; frame++) ms += held[frame]
        print "-delay"; print int(ms / 10 + 0.5)
        printf "%s/frame-%05d.png[%s]\n", folder, first, size
      }
    }' "$recording/tones.csv")
  convert "${arguments[@]}" +dither -layers Optimize -loop 0 "$gif"
}

# quavlin_make_mp4 RECORDING FRAMES MP4
# All of the first FRAMES frames at 60 a second with the tones, each frame before a tone
# shown that much longer. Needs ffmpeg.
quavlin_make_mp4() {
  local recording frames="$2" mp4="$3" list seconds status=0
  recording="$(cd "$1" && pwd)"
  list="$(mktemp --suffix=.txt)"
  # ffmpeg's list of pictures, each with how long it stays (quotes in the folder's name
  # escaped as the list's format wants), and the length of them all.
  seconds="$(awk -F, -v frames="$frames" -v folder="${recording//\'/\'\\\'\'}" -v list="$list" '
    NR > 1 { held[$1] += $3 }
    END {
      for (frame = 1; frame <= frames; frame++) {
        duration = 1 / 60 + held[frame + 1] / 1000
        printf "file '\''%s/frame-%05d.png'\''\nduration %.6f\n", folder, frame, duration >list
        seconds += duration
      }
      # The last picture is named again, or ffmpeg drops its duration; it would then
      # add a length that ffmpeg picks, which the length given to ffmpeg cuts off.
      printf "file '\''%s/frame-%05d.png'\''\n", folder, frames >list
      printf "%.6f\n", seconds
    }' "$recording/tones.csv")"
  ffmpeg -loglevel error -y -f concat -safe 0 -i "$list" -i "$recording/tones.wav" \
    -vf "fps=60,format=yuv420p" -t "$seconds" -movflags +faststart "$mp4" || status=$?
  rm -f "$list"
  return "$status"
}
