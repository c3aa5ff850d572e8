// palettecount's course: the image read, printed and counted in three bins.
#include "palettecount.hpp"

#include <cstdint>
#include <optional>

namespace {

constexpr std::int32_t paletteLevels[] = {0, 128, 255};
constexpr std::int32_t binWidth = 127;
// "%3d   ", a form the writers know and take a quicker way.
constexpr FieldForm pixelField = threePlaceField;

constexpr std::string_view unreadable = "Gecersiz giris!!";
// Written without a line end.
constexpr std::string_view outOfMemory = "Bellekte yer ayrilamadi!!";

// Whether the heap can give the image: its row table and every row, each with the heap's bookkeeping,
// so that an image beyond the machine is refused before it is built. A negative count asks for more
// than any heap holds; an image without rows needs no row at all.
bool imageFits(const Heap& heap, std::int32_t rows, std::int32_t cols) {
    if (rows < 0 || (rows > 0 && cols < 0)) {
        return false;
    }
    const auto rowCount = static_cast<std::size_t>(rows);
    const std::size_t table = blockFootprint(sizeProduct(rowCount, sizeof(std::int32_t*)));
    const std::size_t row =
        rows == 0 || cols == 0
            ? 0
            : blockFootprint(sizeProduct(static_cast<std::size_t>(cols), sizeof(std::int32_t)));
    // Beyond what a size holds is beyond the address space: no heap gives it.
    if (table == SIZE_MAX || row == SIZE_MAX || (row != 0 && rowCount > (SIZE_MAX - 1 - table) / row)) {
        return false;
    }
    return heap.reserve(heap.context, table + rowCount * row);
}

// Uninitialised room for count elements, or nothing when the heap cannot give it. No element needs no
// block, whatever the heap gives for zero bytes.
template <typename Element>
std::optional<Element*> allocateArray(const Heap& heap, std::int32_t count) {
    if (count == 0) {
        return nullptr;
    }
    const std::size_t bytes = sizeProduct(static_cast<std::size_t>(count), sizeof(Element));
    void* block = bytes == SIZE_MAX ? nullptr : heap.allocate(heap.context, bytes);
    if (block == nullptr) {
        return std::nullopt;
    }
    return static_cast<Element*>(block);
}

// The image's row table, then its rows in index order; nothing when the heap cannot give one of them,
// and what it gave is left to the process's end.
std::optional<std::int32_t**> allocateImage(const Heap& heap, std::int32_t rows, std::int32_t cols) {
    const std::optional<std::int32_t**> matrix = allocateArray<std::int32_t*>(heap, rows);
    if (!matrix) {
        return std::nullopt;
    }
    for (std::int32_t r = 0; r < rows; ++r) {
        const std::optional<std::int32_t*> row = allocateArray<std::int32_t>(heap, cols);
        if (!row) {
            return std::nullopt;
        }
        (*matrix)[r] = *row;
    }
    return matrix;
}

void releaseImage(const Heap& heap, std::int32_t** matrix, std::int32_t rows) {
    for (std::int32_t r = 0; r < rows; ++r) {
        heap.release(heap.context, matrix[r]);
    }
    heap.release(heap.context, matrix);
}

// The bin of a pixel: its quotient by the bin width, and pixels beyond the three bins count in the
// nearest one. Two comparisons give that clamped quotient for every 32-bit pixel, without a division.
std::int32_t binOf(std::int32_t pixel) {
    static_assert(binCount == 3);
    return (pixel >= binWidth ? 1 : 0) + (pixel >= 2 * binWidth ? 1 : 0);
}

}  // namespace

// A pixel from a bin's lower edge up counts in that bin or a later one, so two sums of comparisons give
// all three counts, without a branch per pixel. A row's sums fit in 32 bits, as its columns do.
void countBins(const std::int32_t* row, std::int32_t cols, std::int64_t (&counts)[binCount]) {
    std::int32_t fromSecond = 0;
    std::int32_t fromThird = 0;
    for (std::int32_t c = 0; c < cols; ++c) {
        fromSecond += row[c] >= binWidth ? 1 : 0;
        fromThird += row[c] >= 2 * binWidth ? 1 : 0;
    }
    counts[0] += std::int64_t{cols} - fromSecond;
    counts[1] += fromSecond - fromThird;
    counts[2] += fromThird;
}

// The counts were taken row by row as the image was printed; the last pixels are looked for from the
// image's end, where each non-empty bin is met soon.
void binPixels(std::int32_t* const* matrix, std::int32_t rows, std::int32_t cols,
               const std::int64_t (&counts)[binCount], PaletteBin* const* palette) {
    std::int32_t unmet = 0;
    for (std::int32_t b = 0; b < binCount; ++b) {
        palette[b]->count = counts[b];
        unmet += counts[b] > 0 ? 1 : 0;
    }
    bool met[binCount] = {};
    for (std::int32_t r = rows - 1; r >= 0 && unmet > 0; --r) {
        for (std::int32_t c = cols - 1; c >= 0 && unmet > 0; --c) {
            const std::int32_t bin = binOf(matrix[r][c]);
            if (!met[bin]) {
                met[bin] = true;
                palette[bin]->value = matrix[r][c];
                --unmet;
            }
        }
    }
}

int palettecount(Console& console, const Heap& heap) {
    console.write("Renk Paleti: ", paletteLevels[0], ", ", paletteLevels[1], ", ", paletteLevels[2], '\n');
    console.writeLine("Lutfen resim boyutlarini satir ve sutun olarak siraiyla giriniz: ");
    const IntRead rowsRead = console.readInt();
    const IntRead colsRead = rowsRead.outcome == ReadOutcome::value ? console.readInt() : rowsRead;
    if (colsRead.outcome != ReadOutcome::value) {
        console.writeLine(unreadable);
        return 1;
    }
    const std::int32_t rows = rowsRead.value;
    const std::int32_t cols = colsRead.value;

    // After an allocation failure the run ends at once; the process gives back whatever it holds.
    if (!imageFits(heap, rows, cols)) {
        console.write(outOfMemory);
        return -1;
    }
    const std::optional<std::int32_t**> image = allocateImage(heap, rows, cols);
    if (!image) {
        console.write(outOfMemory);
        return -1;
    }
    std::int32_t** const matrix = *image;

    for (std::int32_t r = 0; r < rows; ++r) {
        console.write(r, ". satir elemanlarini giriniz: \n");
        if (console.readInts(matrix[r], static_cast<std::size_t>(cols)) != ReadOutcome::value) {
            releaseImage(heap, matrix, rows);
            console.writeLine(unreadable);
            return 1;
        }
    }

    console.writeLine("Resim Matrisi: ");
    // Each row is counted while it is printed and still at hand.
    std::int64_t counts[binCount] = {};
    for (std::int32_t r = 0; r < rows; ++r) {
        console.writeInts(matrix[r], static_cast<std::size_t>(cols), pixelField);
        console.writeChar('\n');
        countBins(matrix[r], cols, counts);
    }

    PaletteBin** const palette = allocateBlockTable<PaletteBin>(heap, binCount, TableFill::zeroFilled);
    if (palette == nullptr) {
        console.write(outOfMemory);
        return -1;
    }
    binPixels(matrix, rows, cols, counts, palette);
    for (std::int32_t b = 0; b < binCount; ++b) {
        console.write(Field{palette[b]->value, 4}, "   ", Field{palette[b]->count, 4}, "   \n");
    }

    releaseImage(heap, matrix, rows);
    releaseBlockTable(heap, palette, binCount);
    return 0;
}
