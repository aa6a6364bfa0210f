#!/usr/bin/env bash
# tools/fuzz_seeds.sh <folder>: writes the fuzz targets' seed inputs to <folder>/<target>/, the
# cases worth starting from. ./run fuzz gives each target its folder beside its working corpus.
# Bytes are written with printf's %b escapes: \e is ESC, \xHH any byte, \r and \n line ends.
set -euo pipefail
out=$1

seed() {  # seed <target> <name> <bytes>
  mkdir -p "$out/$1"
  printf '%b' "$3" >"$out/$1/$2"
}

# The key decoder's input is pieces, each a control byte (its length in the low four bits, the
# time since the last piece in 8 ms steps in the high four) and up to 15 bytes.
keys() {  # keys <name> <step> <bytes> [<step> <bytes>]...
  local name=$1 input='' step bytes length
  shift
  while [ $# -gt 0 ]; do
    step=$1 bytes=$2
    shift 2
    length=$(printf '%b' "$bytes" | wc -c)
    input+=$(printf '\\x%02x' $((step << 4 | length)))$bytes
  done
  seed key_decoder_fuzz "$name" "$input"
}

# UnpackScreen's input is the length to decode, low byte first, then the packed bytes.
packed() {  # packed <name> <length> <bytes>
  seed unpack_screen_fuzz "$1" "$(printf '\\x%02x\\x%02x' $(($2 & 255)) $(($2 >> 8)))$3"
}

# Art: one line or a few for the renderer, whole files for the art reader.
art() {  # art <name> <bytes>
  seed render_ansi_line_fuzz "$1" "$2"
  seed show_art_file_fuzz "$1" "$2"
}

art attributes '\e[0;1;33;44mbold\e[5;31mblink\e[7mreverse\e[8mhidden\e[m\e[1;0;37m'
art many_parameters '\e[1;2;3;4;5;6;7;8;9;10;11;12;13m\e[99999;286;000031m'
art cursor_moves '\e[10;20Hx\e[5A\e[3B\e[7C\e[2D\e[sy\e[uz\e[H\e[f\e[99;99H\e[0;0H\e[200C'
art lower_case_finals '\e[2;3hx\e[5a\e[3b\e[1;31m\e[s\e[u'
art erase '\e[5;5Htext\e[K\e[2J\e[1J\e[0K'
art video_modes '\e[=1hforty\e[=4hgraphics\e[=6h\e[?7h\e[=3l\e[=13h\e[=255h\e[=3h'
art cut_off_sequences '\e[1;\e[=\e[\e\e[12'
art lone_escapes 'a\eb\e\e[\ec'
art control_characters '\a\a\b\b\r\nA\tB\x00C\x1b\x07'
art high_characters '\xc9\xcd\xcd\xbb\r\n\xba\xdb\xb0\xb1\xb2\xba\r\n\xc8\xcd\xcd\xbc\xff\xfe'
art scrolling "$(for i in $(seq 30); do printf '\\e[%dmline %d\\r\\n' $((30 + i % 8)) "$i"; done)"
art wrapping "$(printf '%0.s\\xdb' $(seq 300))"
art line_ends 'crlf\r\ncr\rlf\nboth\r\r\n\nend'
art sauce_record 'art\r\n\x1aSAUCE00title\x00\x00\x00\r\nafter'
art ctrl_z_first '\x1a\e[2Jnever shown'

keys letters 0 'aZ1!~ `\\|'
keys controls 0 '\x01\x03\x08\t\r\x1a\x1c\x1d\x1e\x1f\x7f\x00'
keys arrows 0 '\e[A\e[B\e[C\e[D' 0 '\e[H\e[F\eOA\eOH'
keys modifiers 0 '\e[1;5A\e[1;2B' 0 '\e[1;3C\e[1;8D' 0 '\e[5;5~\e[3;3~'
keys tilde_keys 0 '\e[2~\e[24~\e[25~' 0 '\e[34~\e[15;2~\e[7~'
keys function_keys 0 '\eOP\eOQ\eOR\eOS' 0 '\e[[A\e[[E\eO5P' 0 '\eOM\e[Z'
keys alt_keys 0 '\ea\e1\e=\e ' 0 '\e\x7f\e\t\e\r\e\b'
keys lone_esc 0 '\e' 7 'a' 0 '\e' 0 '\e'
keys split_sequence 0 '\e[' 1 '1;5' 1 'A' 0 '\e' 1 '[' 7 'B'
keys cut_off_after_timeout 0 '\e[1;' 7 'A' 0 '\e[' 7 '' 0 '\eO' 7 'x'
keys overlong 0 '\e[111111111111' 0 '11111111111111' 0 '1111111111111~' 0 'a'
keys sub_parameters 0 '\e[1:2;5:1A\e[<0;' 0 '10;5M\e[200~'
keys utf8 0 '\xe2\x96\x88\xc3\xa9\xe2\x94\x80' 0 '\xf0\x9f\x98\x80\xc2\xa0'
keys utf8_cut_off 0 '\xe2\x96' 7 'a' 0 '\xc3(' 0 '\x80\xffb\xf5'

# What terminals answer at start, cut off, and keys typed among the answers.
replies() {  # replies <name> <bytes>
  seed startup_replies_fuzz "$1" "$2"
}
replies xterm '\eP1$r2 q\e\\\eP>|XTerm(379)\e\\\eP1$r0;38:2::3:141:59m\e\\\e[?64;1;2;6;22c'
replies semicolons 'a\eP1$r0;1;38;5;2;38;2;3;141;59;48:2:0:1:2:3m\e\\b\e[A\e[?1;2c'
replies cut_off '\eP1$r2 q\e\\\eP>|kitty(0.26\e[?62;c'
replies nothing_but_keys 'q\e\e[1;5A\eP\e[?'

packed characters 8 'ABC\x01D\x1fE\x1b'
packed runs 10 '\x19\x4f\x1a\x09\xdb\x1a\xff\xb0\x18\x19'
packed rows 30 "$(printf '%0.s\\x18' $(seq 30))"
packed cut_off_run 1 '\x1a\x05'
packed cut_off_at_end 3 'ab\x1a'
packed beyond_the_screen 6 '\x1a\xff\xdb\x1a\xff\xdb\x1a\xff\xdb\x1a\xff\xdb\x1a\xff\xdb\x1a\xff\xdb\x1a\xff\xdb\x1a\xff\xdb'
packed long_length 65535 '\x0f\x17\x1a\x10\x41'
