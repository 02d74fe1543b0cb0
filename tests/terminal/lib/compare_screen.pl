#!/usr/bin/perl
# Compares a tmux capture (capture-pane -p -e -N) of the viewer with the
# frame the program drew when it wrote the screen file (the last frame of
# its TVX_SCREEN dump). The screen file keeps rows 1 to the cursor's row,
# with the light-shade background (U+2591) as blanks; a colour file keeps
# the attributes, a black-and-white one none, so DOS shows it white on black.
#
#   compare_screen.pl colour|bw FRAMES CAPTURE
# Prints every differing cell and exits 1, or exits 0 when all are equal.
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));

my ($mode, $frames, $capture) = @ARGV;

# The last frame of the dump: header, 25 text rows, 25 attribute rows.
open(my $f, '<', $frames) or die "$frames: $!";
my @lines = <$f>;
close $f;
chomp @lines;
my ($start) = grep { $lines[$_] =~ /^frame / } reverse 0 .. $#lines;
my ($lastRow) = $lines[$start] =~ /cursor (\d+),/;
my @text = @lines[$start + 1 .. $start + 25];
my @attrs = @lines[$start + 26 .. $start + 50];

# The xterm-256 index nearest to each CGA colour, as the view picks it for a
# 256-colour terminal.
my @cga = ([0,0,0],[0,0,170],[0,170,0],[0,170,170],[170,0,0],[170,0,170],[170,85,0],[170,170,170],
           [85,85,85],[85,85,255],[85,255,85],[85,255,255],[255,85,85],[255,85,255],[255,255,85],[255,255,255]);
sub xterm { my $i = shift; my @l = (0,95,135,175,215,255);
    if ($i >= 232) { my $g = 8 + 10 * ($i - 232); return ($g, $g, $g); }
    $i -= 16; return ($l[int($i / 36)], $l[int($i / 6) % 6], $l[$i % 6]); }
sub nearest { my ($r, $g, $b) = @{$cga[shift]}; my ($best, $bd) = (16, 1e9);
    for my $i (16 .. 255) { my @x = xterm($i);
        my $d = ($r - $x[0]) ** 2 + ($g - $x[1]) ** 2 + ($b - $x[2]) ** 2;
        ($best, $bd) = ($i, $d) if $d < $bd; }
    return $best; }

# The capture as cells: character, foreground, background, blink. tmux
# writes a code only where the rendition changes.
open(my $c, '<', $capture) or die "$capture: $!";
my @shown;
my ($fg, $bg, $blink) = ('default', 'default', 0);
while (my $row = <$c>) {
    chomp $row;
    my @cells;
    while (length $row) {
        if ($row =~ s/^\e\[([0-9;]*)m//) {
            my @p = split /;/, ($1 eq '' ? '0' : $1);
            while (@p) {
                my $p = shift @p;
                if ($p == 0) { ($fg, $bg, $blink) = ('default', 'default', 0) }
                elsif ($p == 5) { $blink = 1 }
                elsif ($p == 25) { $blink = 0 }
                elsif ($p == 38 && @p >= 2 && $p[0] == 5) { shift @p; $fg = shift @p }
                elsif ($p == 48 && @p >= 2 && $p[0] == 5) { shift @p; $bg = shift @p }
                elsif ($p == 39) { $fg = 'default' }
                elsif ($p == 49) { $bg = 'default' }
                elsif (($p >= 30 && $p <= 37) || ($p >= 90 && $p <= 97)) { $fg = "ansi$p" }
                elsif (($p >= 40 && $p <= 47) || ($p >= 100 && $p <= 107)) { $bg = "ansi$p" }
            }
        } elsif ($row =~ s/^\e[^a-zA-Z]*[a-zA-Z]//) {
        } else {
            my $ch = substr($row, 0, 1, '');
            push @cells, [$ch, $fg, $bg, $blink];
        }
    }
    push @shown, \@cells;
}
close $c;

my $differences = 0;
for my $r (1 .. 25) {
    my @glyphs = split //, $text[$r - 1];
    for my $col (1 .. 80) {
        my ($ch, $attr) = (' ', 0x07);
        if ($r <= $lastRow) {
            $ch = $glyphs[$col - 1];
            $ch = ' ' if $ch eq "\x{2591}";
            $attr = hex(substr($attrs[$r - 1], 2 * ($col - 1), 2)) if $mode eq 'colour';
        }
        my $want = join ',', $ch, nearest($attr & 15), nearest(($attr >> 4) & 7), ($attr & 0x80) ? 1 : 0;
        my $cell = $shown[$r - 1][$col - 1] // [' ', 'none', 'none', 0];
        my $got = join ',', @$cell;
        next if $got eq $want;
        print "row $r col $col: shown '$got', drawn '$want'\n" if $differences < 20;
        ++$differences;
    }
}
print "$differences cells differ\n" if $differences;
exit($differences ? 1 : 0);
