/* The bare dice list written the plain way, with printf: the peer of the start-up benchmark. */
#include <stdio.h>
#include <stdlib.h>

/* Tallies the sums of three six-sided dice. Each of the 216 rolls adds 1/216 to the bin of its
   sum, at index sum - 3, so sums 3 to 18 fill bins 0 to 15. Each bin's sum and probability are
   then printed as one line. */
typedef struct {
    float sum, probability;
} SumBin;

int main(void) {
    int i, j, k, b;
    SumBin** table = malloc(16 * sizeof(SumBin*));
    if (table == NULL) { printf("Bellekte yer ayrilamadi!!"); return -1; }
    for (b = 0; b < 16; b++) {
        table[b] = calloc(1, sizeof(SumBin));
        if (table[b] == NULL) { printf("Bellekte yer ayrilamadi!!"); return -1; }
    }
    for (i = 1; i <= 6; i++)
        for (j = 1; j <= 6; j++)
            for (k = 1; k <= 6; k++) {
                table[i + j + k - 3]->sum = (float)(i + j + k);
                table[i + j + k - 3]->probability += 1.0f / 216;
            }
    /* "%.f" prints the sum with no decimals, for example 3.0 as "3". */
    for (b = 0; b < 16; b++) printf("%.f\t%.8f\n", table[b]->sum, table[b]->probability);
    for (b = 0; b < 16; b++) free(table[b]);
    free(table);
    return 0;
}
