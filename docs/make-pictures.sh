#!/usr/bin/env bash
# Makes the README's pictures, docs/*.png, from the program's own screens:
# tvx runs headless in a scratch DOS drive with a script of keys, its
# TVX_SCREEN frames are turned into the text-mode video memory they stand
# for (a character byte and an attribute byte per cell) and rendered with
# the VGA font by ansilove (Debian package "ansilove").
#
#   docs/make-pictures.sh [path/to/tvx [output-folder]]
#
# Without arguments it builds tvx as scripts/run does and writes into docs/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath "${2:-$root/docs}")"
command -v ansilove >/dev/null || { echo "make-pictures: needs ansilove (apt-get install ansilove)" >&2; exit 2; }
command -v perl >/dev/null || { echo "make-pictures: needs perl" >&2; exit 2; }
if (($#)); then
  tvx="$(realpath "$1")"
else
  "$root/scripts/run" --version >/dev/null
  tvx="$root/build/run/tvx"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
drive="$work/c"
mkdir -p "$drive"/{DOS,UTIL,GAMES/{DOOM,KEEN,PRINCE},WORD}
touch "$drive"/GAMES/{SETUP.EXE,CATALOG.TXT,PLAY.BAT,HISCORE.DAT,LAUNCH.COM}
printf 'mark' >"$drive/UTIL/TVX.EXE"
# A collection of 180 games side by side: a menu of three pages.
for game in ALIEN ARCHON BARD BOULDER CASTLE COMMANDO DIGGER DUNE ELITE EMPIRE FROGGER GALAXY \
  GOLF HERO INVADE JETPACK JUMPMAN KARATE LEMMING LODE MANIAC MOONBUG NINJA ORBIT PACMAN \
  PIPE PINBALL PIRATES QUEST RAIDER ROGUE SHOGUN SKYFOX SOKOBAN TETRIS THEXDER ULTIMA VETTE \
  WARLORD WIZARD XENON YAHTZEE ZAXXON ZORK TANK; do
  for part in 1 2 3 4; do mkdir -p "$drive/COLLECT/$game$part"; done
done

# Runs tvx in a folder of the drive with keys on standard input; the frames
# go to $work/NAME.frames. The run ends when the keys do.
frames() {
  local name=$1 folder=$2 keys=$3; shift 3
  (cd "$drive/$folder" &&
    printf "$keys" | TVX_DRIVE_C="$drive" TVX_PATH='C:\UTIL' TVX_SCREEN="$work/$name.frames" "$tvx" "$@" \
      >/dev/null 2>&1) || true
  [ -s "$work/$name.frames" ] || { echo "make-pictures: tvx drew no $name screen" >&2; exit 1; }
}

# Frame N (0: the last) of a dump as video memory. With "as-file", only what
# the menu's screen file keeps: the rows up to the cursor's, the light-shade
# background as blanks, the rest of the screen cleared, as DOS shows it.
to_bin() {
  perl -CS -Mutf8 -MEncode -e '
    my ($path, $want, $mode) = @ARGV;
    open(my $f, "<:encoding(UTF-8)", $path) or die "$path: $!";
    my @l = <$f>; chomp @l;
    my @starts = grep { $l[$_] =~ /^frame / } 0 .. $#l;
    my $s = $want ? $starts[$want - 1] : $starts[-1];
    defined $s or die "no frame $want in $path\n";
    my ($lastRow) = $l[$s] =~ /cursor (\d+),/;
    # Code page 437 as the dump writes it: the PC pictures of 1-31 and 127,
    # U+2007 for byte 0, the code page for the rest.
    my %byte;
    my @low = split //, "\x{2007}☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
    $byte{$low[$_]} = $_ for 0 .. 31;
    $byte{"⌂"} = 127;
    $byte{decode("cp437", chr $_)} = $_ for 32 .. 126, 128 .. 255;
    binmode STDOUT;
    for my $r (1 .. 25) {
      my @ch = split //, $l[$s + $r];
      my $attrs = $l[$s + 25 + $r];
      for my $c (1 .. 80) {
        my $b = $byte{$ch[$c - 1]} // 63;
        my $a = hex substr($attrs, 2 * ($c - 1), 2);
        if ($mode eq "as-file") {
          ($b, $a) = (32, 7) if $r > $lastRow;
          $b = 32 if $b == 176;
        }
        print chr($b), chr($a);
      }
    }' "$@"
}

render() {
  local name=$1; shift
  to_bin "$@" >"$work/$name.bin"
  ansilove -q -t bin -c 80 -b 9 -o "$out/$name.png" "$work/$name.bin" >/dev/null
  echo "$out/$name.png"
}

# The title and main menu: the first key wait.
frames title . ''
render title-main-menu "$work/title.frames" 1 screen
# Choice 1: after the wait for the next second, the sample of 24 styles.
frames styles GAMES '1'
render style-sample "$work/styles.frames" 2 screen
# A colour menu for GAMES in style K, no box colours asked, as Z-Z shows it.
frames menu GAMES '' 1 K N
render colour-menu "$work/menu.frames" 0 as-file
# The second page of the collection's menu, with its page back ("!") and its
# next page ("z"): Z-Z2.ANS as an ANSI console shows it. No screen of the
# program holds it (the first page is drawn last), so ansilove reads the file.
frames collection COLLECT '' 1 K N
[ -s "$drive/COLLECT/Z-Z2.ANS" ] || { echo "make-pictures: no Z-Z2.ANS for the collection" >&2; exit 1; }
ansilove -q -c 80 -b 9 -o "$out/paged-menu.png" "$drive/COLLECT/Z-Z2.ANS" >/dev/null
echo "$out/paged-menu.png"
# Choice 5: the teaching editor's list of commands, moved down a few rows.
frames teach . '5\0P\0P\0P'
render teaching-editor "$work/teach.frames" 0 screen
