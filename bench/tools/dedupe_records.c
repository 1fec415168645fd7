/* The plain way to drop repeated words from a list file, as a peer for the
 * editor's sweep in whole-process timings: the records of NLETTER.LST (N
 * bytes each, end to end) go into an open-addressing hash table, and the
 * first copy of each word is written to standard output, in list order.
 *
 *   dedupe_records NLETTER.LST > OUT.LST
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned char list[65536], out[65536];
static uint32_t slots[1 << 16]; /* record number + 1; 0 is free */

int main(int argc, char **argv) {
    if (argc != 2) { fprintf(stderr, "usage: dedupe_records NLETTER.LST\n"); return 2; }
    const char *base = strrchr(argv[1], '/');
    base = base ? base + 1 : argv[1];
    long n = atol(base);
    if (n < 2 || n > 30) { fprintf(stderr, "dedupe_records: no word length in %s\n", argv[1]); return 2; }
    FILE *f = fopen(argv[1], "rb");
    if (!f) { perror(argv[1]); return 1; }
    size_t size = fread(list, 1, sizeof list, f);
    fclose(f);
    size_t records = size / (size_t)n, kept = 0;
    for (size_t r = 0; r < records; ++r) {
        const unsigned char *w = list + r * (size_t)n;
        uint32_t h = 2166136261u; /* FNV-1a */
        for (long i = 0; i < n; ++i) h = (h ^ w[i]) * 16777619u;
        uint32_t at = h & 0xFFFF;
        while (slots[at] && memcmp(list + (slots[at] - 1) * (size_t)n, w, (size_t)n) != 0) at = (at + 1) & 0xFFFF;
        if (slots[at]) continue;
        slots[at] = (uint32_t)r + 1;
        memcpy(out + kept * (size_t)n, w, (size_t)n);
        ++kept;
    }
    fwrite(out, (size_t)n, kept, stdout);
    fprintf(stderr, "%zu\n", kept);
    return 0;
}
