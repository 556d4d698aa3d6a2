#pragma once

#include "quillet/Result.h"

#include <QByteArrayView>

// A PDF file's pages hang from a tree in the file: the catalogue names its root, and each node
// lists its kids, nodes or pages. The PDF library trusts that tree; given one whose node lists
// itself, or one that nests tens of thousands of nodes deep, it keeps the page reader busy until
// the budget ends it, a minute for each such file. The tree is walked here first, in a pass over
// the file, and such a file is refused before the library sees it.

namespace quillet::scan {

// How deep a page tree may nest. A statement's few dozen pages hang from one node; a book of
// thousands of pages with a handful of kids a node is under ten levels deep.
inline constexpr int kMaxPageTreeDepth = 256;

struct PdfPageTree {
    // False: the tree could not be followed cheaply (its objects packed with a filter that is not
    // decoded here, an encrypted file, no catalogue to be found); the PDF library is left to it,
    // within a budget of its own.
    bool walked = false;
    qint64 pages = 0; // the pages the tree holds, each as often as it is listed
};

// Walks the page tree of `pdf` from the catalogue as the PDF library finds it: through the
// cross-reference tables and streams from the last one back, or, where they are broken, through
// the objects found in the file, the last of each number counting; objects inside object
// streams included. A tree that returns to one of its nodes (a loop, or one node listed twice)
// or nests deeper than kMaxPageTreeDepth is refused with the bare reason ("дерево страниц PDF
// ссылается само на себя").
Result<PdfPageTree> walkPdfPageTree(QByteArrayView pdf);

} // namespace quillet::scan
