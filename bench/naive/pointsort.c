/* The point sorter written the plain way, with scanf and printf: the peer of the start-up benchmark. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

/* Prints five fixed points and their distances to the origin, then reads one answer from standard
   input. It sorts the points by that distance, ascending on 1 and descending on any other answer,
   and prints them in their new order. */
typedef struct {
    int x, y, z;
} Point;

static float distance(int x, int y, int z) { return (float)sqrt((double)(x * x + y * y + z * z)); }
static int ascending(float a, float b) { return a < b; }
static int descending(float a, float b) { return a >= b; }

/* Each pass keeps chosen as the point the comparator puts first among those from i on, and moves j
   into chosen's place whenever comparator(chosen, j) is false. For example, ascending with
   distances 5 and 3 picks the 3. Distances are recomputed at every comparison. */
static void selectionSort(Point* points, int count, int (*comparator)(float, float)) {
    for (int i = 0; i < count - 1; i++) {
        int chosen = i;
        for (int j = i + 1; j < count; j++)
            if (!comparator(distance(points[chosen].x, points[chosen].y, points[chosen].z),
                            distance(points[j].x, points[j].y, points[j].z)))
                chosen = j;
        Point saved = points[chosen];
        points[chosen] = points[i];
        points[i] = saved;
    }
}

int main(void) {
    int xs[5] = {12, 2, 4, 8, 10}, ys[5] = {10, 5, 2, 3, 12}, zs[5] = {5, 2, 0, 4, 1}, answer = 0;
    Point* points = malloc(5 * sizeof(Point));
    if (points == NULL) { printf("Bellekte yer ayrilamadi!!"); return -1; }
    for (int k = 0; k < 5; k++) {
        points[k].x = xs[k]; points[k].y = ys[k]; points[k].z = zs[k];
        printf("Point %d: (%d, %d, %d) :", k + 1, xs[k], ys[k], zs[k]);
        printf("Distance to orijin: %.2f\n", distance(xs[k], ys[k], zs[k]));
    }
    printf("\nEnter 1 to sort ascending order,\nEnter 2 to sort in descending order:");
    /* When nothing can be read, answer stays 0, which sorts descending. */
    scanf("%d", &answer);
    selectionSort(points, 5, answer == 1 ? ascending : descending);
    for (int k = 0; k < 5; k++) printf("(%d, %d, %d) \n", points[k].x, points[k].y, points[k].z);
    free(points);
    return 0;
}
