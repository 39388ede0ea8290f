// make-templates: turns the readable template sources (*.book with their
// *.sheet, *.rules and *.keys files) into the .xlsx report templates and, beside
// each, the key figures of the financial analysis (BOOK.keys).
//   make-templates OUTPUT_DIR BOOK...
#include "KeyFigures.h"
#include "Layout.h"
#include "SourceParser.h"
#include "XlsxOutput.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    using namespace orlimet::templates;
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-templates OUTPUT_DIR BOOK...\n");
        return 2;
    }
    const std::string outDir = argv[1];
    try {
        for (int i = 2; i < argc; ++i) {
            const BookSource source = parseBookFile(argv[i]);
            const OutBook book = layoutBook(source);
            const std::string keys = resolveKeyFigures(source);
            writeXlsx(book, outDir + "/" + book.output);
            const std::string keysFile =
                outDir + "/" + book.output.substr(0, book.output.rfind('.')) + ".keys";
            std::ofstream out(keysFile, std::ios::binary | std::ios::trunc);
            out << keys;
            if (!out.flush())
                throw SourceError(keysFile + ": cannot be written");
        }
    } catch (const SourceError& e) {
        std::fprintf(stderr, "make-templates: %s\n", e.what());
        return 1;
    }
    return 0;
}
