#!/usr/bin/perl
# Reads a Palm database with Debian's Palm::PDB, on its own, and prints what
# the tool tests compare with nubrio-tool's own view:
#   pdb_check.pl book FILE  the header fields of record 0, each record's
#                           size, then the text of the text records (UTF-8
#                           trailers taken off)
#   pdb_check.pl log FILE   each record of an input log, one line each, in
#                           the form of "nubrio-tool logdb FILE dump"
use strict;
use warnings;
use Encode qw(decode encode);
use Palm::PDB;
use Palm::Raw;

my ($mode, $file) = @ARGV;
die "usage: pdb_check.pl book|log FILE\n" unless defined $file && ($mode eq 'book' || $mode eq 'log');
my $pdb = Palm::PDB->new;
$pdb->Load($file) or die "cannot load $file\n";
my @records = @{$pdb->{records}};
printf "type=%s creator=%s count=%d\n", $pdb->{type}, $pdb->{creator}, scalar @records;

sub quoted {
  my ($bytes) = @_;
  $bytes =~ s/(["\\])/\\$1/g;
  $bytes =~ s/([\x00-\x1F\x7F])/sprintf("\\x%02X", ord $1)/ge;
  return "\"$bytes\"";
}

if ($mode eq 'book') {
  my $h = $records[0]{data};
  my ($compression, $length, $count, $size) = unpack 'n x2 N n n', $h;
  my ($magic, $headerLength, $type, $codePage, $id, $version) = unpack 'x16 a4 N N N N N', $h;
  my ($titleOffset, $titleLength, $language) = unpack 'x84 N N N', $h;
  my ($next) = unpack 'x108 N', $h;
  my $title = $titleOffset == 0xFFFFFFFF ? '' : substr($h, $titleOffset, $titleLength);
  print "compression=$compression length=$length records=$count record-size=$size magic=$magic "
      . "header-length=$headerLength type=$type code-page=$codePage id=$id version=$version "
      . "title=" . quoted($title) . " language=$language next=$next\n";
  my $text = '';
  for my $i (0 .. $#records) {
    my $data = $records[$i]{data};
    printf "record %d size=%d\n", $i, length $data;
    next if $i == 0 || $i > $count;
    if ($codePage == 65001) {
      my $continued = ord(substr($data, -1)) & 0x0F;
      $data = substr($data, 0, length($data) - 1 - $continued);
    }
    $text .= $data;
  }
  print "text:\n$text";
  exit 0;
}

for my $i (0 .. $#records) {
  my $r = $records[$i]{data};
  my $kind = length $r ? ord $r : -1;
  if ($kind == 0 && length $r >= 6 && unpack('x4 n', $r) + 6 == length $r) {
    printf "%d text form=%d,%d %s\n", $i, ord(substr $r, 1), ord(substr $r, 2), quoted(substr $r, 6);
  } elsif ($kind == 1 && length $r == 41) {
    (my $text = substr $r, 1, 32) =~ s/\x00.*//s;
    my ($index, $uses) = unpack 'x33 N N', $r;
    printf "%d use %s text=%d count=%d\n", $i, quoted($text), $index, $uses;
  } elsif ($kind == 2 && length $r >= 20 && unpack('x12 N', $r) == 65002 && unpack('x16 N', $r) == 20) {
    my ($index, $sequence) = unpack 'x4 N N', $r;
    my $line = sprintf "%d form text=%d seq=%d size=%d", $i, $index, $sequence, length $r;
    for (my $at = 20; $at + 4 <= length $r;) {
      my $n = unpack "x$at N", $r;
      $line .= ' ' . quoted(encode('UTF-8', decode('UTF-16BE', substr $r, $at + 4, $n)));
      $at += 4 + $n;
    }
    print "$line\n";
  } else {
    print "$i damaged\n";
  }
}
