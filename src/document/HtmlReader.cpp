#include "document/HtmlReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include <QList>
#include <QString>
#include <QStringDecoder>

#include <gumbo.h>

namespace {

// The parser's time is the processor time of the thread that reads, so that the
// limit is on the work the text makes: on a clock on the wall a parse of an
// ordinary line would be stopped, and the line read as something else, whenever the
// machine is busy with other work and the thread waits for a processor.
qint64 threadCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The parser's memory. The parser asks for many small blocks and gives most of them
// back soon: those are cut from large chunks and kept, once given back, on a list per
// size for the next request of that size. Larger blocks come from malloc, each linked
// into one list. Either way a parse stopped half way (or a finished tree of any
// depth) is given back by freeing the chunks and walking the list rather than the
// tree. Passing a limit stops the parse with a long jump out of the parser, which is
// C code holding nothing that needs unwinding.
//
// Every block's data is 16-byte aligned, as malloc's is, and preceded by a header
// whose last word tells a small block from a large one.
constexpr size_t smallTag = 0x5a11;
constexpr size_t largeTag = 0x1a49e;
constexpr size_t granule = 16;
constexpr size_t smallClasses = 32;  // small blocks: up to 512 bytes
constexpr size_t chunkBytes = size_t(256) << 10;
// A parse is not stopped for time before the parser has asked for memory this many
// times: up to then its work is small whatever the text, while the thread's
// processor time can jump for reasons of the machine (a page fault its host is slow
// to serve, a virtual processor held by its host), and a short line must not read
// otherwise for that.
constexpr qint64 untimedAllocations = 4096;

struct SmallHeader {
    size_t sizeClass;
    size_t tag;
};

struct Block {
    Block* prev;
    Block* next;
    size_t size;
    size_t tag;
};
static_assert(sizeof(Block) % alignof(std::max_align_t) == 0);
static_assert(sizeof(SmallHeader) % alignof(std::max_align_t) == 0);

struct Arena {
    Block head{&head, &head, 0, largeTag};
    std::vector<char*> chunks;
    char* cursor = nullptr;
    char* chunkEnd = nullptr;
    // Given-back small blocks, linked through their first word, by size class.
    void* freeBlocks[smallClasses + 1] = {};
    size_t live = 0;
    size_t peak = 0;
    size_t limit = 0;
    qint64 deadline = 0;  // threadCpuNanoseconds()
    qint64 calls = 0;
    std::optional<HtmlReader::Failure> stopped;
    std::jmp_buf jump;

    ~Arena() {
        for (Block* b = head.next; b != &head;) {
            Block* next = b->next;
            std::free(b);
            b = next;
        }
        for (char* chunk : chunks)
            std::free(chunk);
    }
};

[[noreturn]] void stop(Arena& arena, HtmlReader::Failure failure) {
    arena.stopped = failure;
    std::longjmp(arena.jump, 1);
}

void* allocateSmall(Arena& arena, size_t sizeClass) {
    if (void* data = arena.freeBlocks[sizeClass]) {
        arena.freeBlocks[sizeClass] = *static_cast<void**>(data);
        return data;
    }
    const size_t bytes = sizeof(SmallHeader) + sizeClass * granule;
    if (size_t(arena.chunkEnd - arena.cursor) < bytes || !arena.cursor) {
        auto* chunk = static_cast<char*>(std::malloc(chunkBytes));
        if (!chunk)
            stop(arena, HtmlReader::Failure::TooMuchMemory);
        // Recorded before anything else can stop the parse, so it is always freed.
        arena.chunks.push_back(chunk);
        arena.cursor = chunk;
        arena.chunkEnd = chunk + chunkBytes;
    }
    auto* header = reinterpret_cast<SmallHeader*>(arena.cursor);
    arena.cursor += bytes;
    header->sizeClass = sizeClass;
    header->tag = smallTag;
    return header + 1;
}

void* allocate(void* user, size_t size) {
    auto& arena = *static_cast<Arena*>(user);
    // The clock is read often enough that a parse working far past its input is
    // caught within a few of its steps.
    if ((++arena.calls & 15) == 0 && arena.calls > untimedAllocations &&
        threadCpuNanoseconds() > arena.deadline)
        stop(arena, HtmlReader::Failure::TooSlow);
    const size_t sizeClass = (std::max<size_t>(size, 1) + granule - 1) / granule;
    const size_t counted = sizeClass <= smallClasses ? sizeClass * granule : size;
    if (counted > arena.limit - arena.live)
        stop(arena, HtmlReader::Failure::TooMuchMemory);
    // The chunk list may need room before the block is taken.
    if (arena.chunks.size() == arena.chunks.capacity()) {
        bool reserved = true;
        try {
            arena.chunks.reserve(2 * arena.chunks.size() + 16);
        } catch (const std::bad_alloc&) {
            reserved = false;
        }
        if (!reserved)
            stop(arena, HtmlReader::Failure::TooMuchMemory);
    }
    void* data;
    if (sizeClass <= smallClasses) {
        data = allocateSmall(arena, sizeClass);
    } else {
        auto* b = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (!b)
            stop(arena, HtmlReader::Failure::TooMuchMemory);
        b->size = size;
        b->tag = largeTag;
        b->prev = &arena.head;
        b->next = arena.head.next;
        arena.head.next->prev = b;
        arena.head.next = b;
        data = b + 1;
    }
    arena.live += counted;
    arena.peak = std::max(arena.peak, arena.live);
    return data;
}

void deallocate(void* user, void* data) {
    if (!data)
        return;
    auto& arena = *static_cast<Arena*>(user);
    if (static_cast<const size_t*>(data)[-1] == smallTag) {
        const size_t sizeClass = (static_cast<SmallHeader*>(data) - 1)->sizeClass;
        *static_cast<void**>(data) = arena.freeBlocks[sizeClass];
        arena.freeBlocks[sizeClass] = data;
        arena.live -= sizeClass * granule;
        return;
    }
    Block* b = static_cast<Block*>(data) - 1;
    b->prev->next = b->next;
    b->next->prev = b->prev;
    arena.live -= b->size;
    std::free(b);
}

// The parse itself, alone in its frame: a limit passed jumps back here, past the
// parser's frames, and nothing of C++ stands between.
GumboOutput* parse(Arena& arena, const GumboOptions& options, const char* data, size_t size) {
    if (setjmp(arena.jump) != 0)
        return nullptr;
    return gumbo_parse_with_options(&options, data, size);
}

const GumboNode* gumboNode(const void* node) {
    return static_cast<const GumboNode*>(node);
}

QByteArrayView view(const char* text) {
    return text ? QByteArrayView(text, qsizetype(std::strlen(text))) : QByteArrayView();
}

HtmlNode::Kind kindOf(const GumboNode* node) {
    switch (node->type) {
        case GUMBO_NODE_ELEMENT:
            return HtmlNode::Kind::Element;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            return HtmlNode::Kind::Text;
        case GUMBO_NODE_COMMENT:
            return HtmlNode::Kind::Comment;
        default:
            return HtmlNode::Kind::Other;
    }
}

QString mib(qint64 bytes) {
    return QString::number(double(bytes) / double(1 << 20), 'f', bytes % (1 << 20) == 0 ? 0 : 1);
}

}  // namespace

QByteArrayView HtmlNode::tag() const {
    const GumboNode* node = gumboNode(node_);
    if (kind_ != Kind::Element || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML ||
        node->v.element.tag == GUMBO_TAG_UNKNOWN)
        return {};
    return view(gumbo_normalized_tagname(node->v.element.tag));
}

QByteArrayView HtmlNode::text() const {
    return kind_ == Kind::Text || kind_ == Kind::Comment ? view(gumboNode(node_)->v.text.text)
                                                         : QByteArrayView();
}

int HtmlNode::attributeCount() const {
    return kind_ == Kind::Element ? int(gumboNode(node_)->v.element.attributes.length) : 0;
}

QByteArrayView HtmlNode::attributeName(int i) const {
    return view(static_cast<const GumboAttribute*>(gumboNode(node_)->v.element.attributes.data[i])->name);
}

QByteArrayView HtmlNode::attributeValue(int i) const {
    return view(static_cast<const GumboAttribute*>(gumboNode(node_)->v.element.attributes.data[i])->value);
}

std::optional<QByteArrayView> HtmlNode::attribute(QByteArrayView name) const {
    const int n = attributeCount();
    for (int i = 0; i < n; ++i)
        if (attributeName(i) == name)
            return attributeValue(i);
    return std::nullopt;
}

QByteArray HtmlNode::childText() const {
    QByteArray text;
    if (kind_ != Kind::Element)
        return text;
    const GumboVector& children = gumboNode(node_)->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (kindOf(child) == Kind::Text)
            text += view(child->v.text.text);
    }
    return text;
}

void HtmlReader::read(QByteArrayView html, Mode mode, const std::function<bool(const HtmlNode&)>& visit) {
    cost_ = {};
    if (html.size() > limits_.maxBytes)
        throw Error(Failure::TooLarge,
                    QStringLiteral("The page is larger than %1 MiB.").arg(mib(limits_.maxBytes)));

    // The parser reads UTF-8: a page that says it is written otherwise is turned
    // into UTF-8 first.
    QByteArray converted;
    if (mode == Mode::Page) {
        QStringDecoder decoder = QStringDecoder::decoderForHtml(html);
        const QByteArray name =
            decoder.isValid() ? QByteArray(decoder.name()).toLower() : QByteArray("utf-8");
        if (name != "utf-8" && name != "utf8") {
            converted = QString(decoder(html)).toUtf8();
            html = converted;
        }
    }

    Arena arena;
    const qint64 size = html.size();
    arena.limit = size_t(limits_.baseMemory + limits_.memoryPerByte * size);
    arena.deadline = threadCpuNanoseconds() +
                     (limits_.baseMilliseconds + limits_.millisecondsPerMiB * size / (1 << 20)) * 1000000;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = allocate;
    options.deallocator = deallocate;
    options.userdata = &arena;
    // The parse errors are not needed: none are recorded, so a page of nothing but
    // errors costs no memory for them.
    options.max_errors = 0;
    if (mode == Mode::MapContent) {
        options.fragment_context = GUMBO_TAG_MAP;
        options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    }
    const GumboOutput* output = parse(arena, options, html.data(), size_t(size));
    cost_.peakBytes = qint64(arena.peak);
    cost_.allocations = arena.calls;
    if (!output) {
        switch (*arena.stopped) {
            case Failure::TooSlow:
                throw Error(Failure::TooSlow,
                            QStringLiteral("The page takes too long to read: its elements nest too deeply "
                                           "or it is built to keep a reader busy."));
            default:
                throw Error(Failure::TooMuchMemory,
                            QStringLiteral("The page needs more memory to read than the %1 MiB allowed for a "
                                           "page of its size.")
                                .arg(mib(qint64(arena.limit))));
        }
    }

    // Document order without recursion: the children of a node go on the stack in
    // reverse, so the first comes off first.
    struct Pending {
        const GumboNode* node;
        int depth;
    };
    QList<Pending> stack;
    const GumboVector& top = output->document->v.document.children;
    for (unsigned i = top.length; i-- > 0;)
        stack.append({static_cast<const GumboNode*>(top.data[i]), 0});
    while (!stack.isEmpty()) {
        const Pending p = stack.takeLast();
        if (p.depth > limits_.maxDepth)
            throw Error(Failure::TooDeep,
                        QStringLiteral("The page nests its elements more than %1 levels deep.")
                            .arg(limits_.maxDepth));
        ++cost_.nodes;
        const HtmlNode node(p.node, kindOf(p.node), p.depth);
        if (!visit(node))
            return;
        if (p.node->type != GUMBO_NODE_ELEMENT)
            continue;
        const GumboVector& children = p.node->v.element.children;
        for (unsigned i = children.length; i-- > 0;)
            stack.append({static_cast<const GumboNode*>(children.data[i]), p.depth + 1});
    }
}
