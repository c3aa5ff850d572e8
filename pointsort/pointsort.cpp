// pointsort's course: the points listed, sorted in the direction asked and listed again.
#include "pointsort.hpp"

#include "distance.hpp"

namespace {

// Written without a line end.
constexpr std::string_view outOfMemory = "Bellekte yer ayrilamadi!!";

}  // namespace

int pointsort(Console& console, const Heap& heap) {
    constexpr std::int32_t count = 5;
    constexpr std::int32_t xs[count] = {12, 2, 4, 8, 10};
    constexpr std::int32_t ys[count] = {10, 5, 2, 3, 12};
    constexpr std::int32_t zs[count] = {5, 2, 0, 4, 1};

    auto* points = static_cast<Point*>(heap.allocate(heap.context, count * sizeof(Point)));
    if (points == nullptr) {
        console.write(outOfMemory);
        return -1;
    }
    for (std::int32_t k = 0; k < count; ++k) {
        points[k] = {xs[k], ys[k], zs[k]};
        const Point& point = points[k];
        console.write("Point ", k + 1, ": (", point.x, ", ", point.y, ", ", point.z,
                      ") :Distance to orijin: ", Fixed{distance(point.x, point.y, point.z), 2}, '\n');
    }

    console.write("\nEnter 1 to sort ascending order,\nEnter 2 to sort in descending order:");
    // An answer that cannot be read is one of the many that are not 1.
    const IntRead answer = console.readInt();
    const bool sortAscending = answer.outcome == ReadOutcome::value && answer.value == 1;
    selectionSort(points, count, sortAscending ? ascending : descending);

    for (std::int32_t k = 0; k < count; ++k) {
        const Point& point = points[k];
        console.write('(', point.x, ", ", point.y, ", ", point.z, ") \n");
    }
    heap.release(heap.context, points);
    return 0;
}
