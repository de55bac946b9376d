#include "platform/ditto/Archiver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ditto {

namespace {

// Files at least this long get a zip64 local header from the start: their
// compressed size is only known after writing, and a deflate stream of
// incompressible data can come out a little longer than its input.
constexpr std::uint64_t kForceZip64From = 0xF0000000u;

// The MS-DOS "folder" attribute, set for folders as Info-ZIP does.
constexpr std::uint32_t kDosDirectory = 0x10;

// Extended timestamp extra field (Info-ZIP "UT"): flags (bit 0: mtime present), mtime (UTC).
constexpr zip_uint16_t kExtendedTimestamp = 0x5455;

// DOS dates run from 1980 to 2107; libzip's conversion does not clamp the upper end.
std::time_t DosRange(std::time_t t)
{
    constexpr std::time_t kFirst = 315532800; // 1980-01-01 00:00:00 UTC
    constexpr std::time_t kLast = 4354732800; // 2107-12-30 00:00:00 UTC (a day's margin for zones)
    return std::clamp(t, kFirst + 86400, kLast);
}

bool HasNonAscii(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

struct Archiver::EntrySource {
    Archiver* archiver = nullptr;
    std::size_t entry = 0;
    zip_error_t error;
    // Reading state.
    std::size_t piecesDone = 0; // Pieces: how many were read to their end
    std::size_t offset = 0;     // position in the current compressed data
    std::uint32_t crc = 0;      // Pieces: of what was read so far
    std::uint64_t size = 0;     // Pieces: uncompressed length read so far
    bool finished = false;      // all data was read

    EntrySource() { zip_error_init(&error); }
    ~EntrySource() { zip_error_fini(&error); }
    EntrySource(EntrySource&& other) noexcept : archiver(other.archiver), entry(other.entry) { zip_error_init(&error); }
    EntrySource(const EntrySource&) = delete;
    EntrySource& operator=(const EntrySource&) = delete;
};

Archiver::Archiver(ArchiveOptions options) : options_(std::move(options)) {}

Archiver::~Archiver() = default;

bool Archiver::Fail(std::string message)
{
    if (error_.empty())
        error_ = std::move(message);
    return false;
}

bool Archiver::Run()
{
    error_.clear();
    warnings_.clear();
    sourceError_.clear();
    atStart_ = NoteDestinationAtStart(options_.destination);

    const bool ok = [&] {
        FileTree tree;
        if (!tree.Walk(options_.source, options_.keepParent))
            return Fail(tree.Error());
        for (const std::string& path : tree.Skipped())
            warnings_.push_back("left out '" + path + "': not a file, folder or symlink");

        const std::string folder = ArchiveFile::FolderOf(options_.destination);
        struct stat st;
        if (stat(folder.c_str(), &st) != 0)
            return Fail("the destination folder '" + folder + "' cannot be used: " + std::strerror(errno));
        if (!S_ISDIR(st.st_mode))
            return Fail("the destination folder '" + folder + "' is not a folder");
        if (stat(options_.destination.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return Fail("the destination '" + options_.destination + "' is a folder");
        return Write(tree);
    }();

    if (!ok)
        RemoveStaleDestination();
    return ok;
}

void Archiver::RemoveStaleDestination()
{
    // An older archive at DST would pass for this run's. Only the regular
    // file that stood there when the run started is removed, never SRC itself
    // (ditto -c -k file file), a folder, a link or what came there meanwhile.
    if (RemoveOlderDestination(options_.destination.c_str(), options_.source.c_str(), atStart_))
        warnings_.push_back("removed the older '" + options_.destination +
                            "', so that no archive is taken "
                            "for this failed run's");
}

bool Archiver::Write(const FileTree& tree)
{
    const std::vector<TreeEntry>& entries = tree.Entries();
    ArchiveFile file(options_.destination, atStart_, options_.temporary);
    file.SetBeforeTakingTheName(options_.beforeTakingTheName);
    if (entries.empty()) {
        if (!file.WriteEmptyArchive())
            return Fail(file.Error());
        return true;
    }

    CompressionPipeline pipeline(tree, options_.pipeline);
    pipeline_ = &pipeline;
    entries_ = &entries;
    sources_.clear();
    sources_.resize(entries.size());

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* output = file.MakeSource(&error);
    zip_t* archive = output ? zip_open_from_source(output, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        if (output)
            zip_source_free(output);
        Fail(std::string("cannot start the archive: ") + zip_error_strerror(&error));
        zip_error_fini(&error);
        pipeline_ = nullptr;
        entries_ = nullptr;
        return false;
    }
    zip_error_fini(&error);

    bool ok = true;
    for (std::size_t i = 0; i < entries.size() && ok; ++i)
        ok = AddEntry(archive, entries[i], i);

    if (ok) {
        pipeline.Start();
        if (zip_close(archive) != 0) {
            ok = false;
            // The most specific message first: a file that could not be read,
            // then the archive file's own trouble, then libzip's word.
            if (!sourceError_.empty())
                Fail(sourceError_);
            else if (!file.Error().empty())
                Fail(file.Error());
            else
                Fail(std::string("cannot write the archive '") + options_.destination +
                     "': " + zip_error_strerror(zip_get_error(archive)));
        } else {
            archive = nullptr; // zip_close freed it
        }
    } else {
        Fail(std::string("cannot add to the archive: ") + zip_error_strerror(zip_get_error(archive)));
    }
    if (archive)
        zip_discard(archive); // frees the sources; the ArchiveFile rolls back
    pipeline.Stop();
    pipeline_ = nullptr;
    entries_ = nullptr;
    return ok;
}

bool Archiver::AddEntry(zip_t* archive, const TreeEntry& entry, std::size_t index)
{
    // Adds under entry.name; the UTF-8 flag for valid non-ASCII UTF-8 names, raw bytes otherwise.
    auto add = [&](zip_source_t* source) -> zip_int64_t {
        const bool folder = entry.kind == TreeEntry::Kind::Directory;
        zip_int64_t idx = -1;
        const zip_flags_t first = HasNonAscii(entry.name) ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_GUESS;
        for (zip_flags_t encoding : {first, zip_flags_t(ZIP_FL_ENC_GUESS)}) {
            idx = folder ? zip_dir_add(archive, entry.name.c_str(), encoding)
                         : zip_file_add(archive, entry.name.c_str(), source, encoding);
            if (idx >= 0 || encoding == ZIP_FL_ENC_GUESS)
                break;
            zip_error_clear(archive); // not UTF-8: try again as raw bytes
        }
        if (idx < 0 && source)
            zip_source_free(source);
        return idx;
    };

    zip_int64_t idx = -1;
    bool store = true;
    std::uint32_t attributes = static_cast<std::uint32_t>(entry.mode) << 16;
    switch (entry.kind) {
    case TreeEntry::Kind::Directory:
        idx = add(nullptr);
        attributes |= kDosDirectory;
        break;
    case TreeEntry::Kind::Symlink: {
        zip_source_t* s = zip_source_buffer(archive, entry.linkTarget.data(), entry.linkTarget.size(), 0);
        idx = s ? add(s) : -1;
        break;
    }
    case TreeEntry::Kind::File:
        if (pipeline_->Plan(index).kind == FilePlan::Kind::Empty) {
            zip_source_t* s = zip_source_buffer(archive, nullptr, 0, 0);
            idx = s ? add(s) : -1;
        } else {
            EntrySource& state = sources_[index];
            state.archiver = this;
            state.entry = index;
            zip_source_t* s = zip_source_function(archive, &Archiver::EntryCallback, &state);
            idx = s ? add(s) : -1;
            store = false; // the source's deflate data goes in as it is
        }
        break;
    }
    if (idx < 0)
        return false;
    const auto i = static_cast<zip_uint64_t>(idx);
    if (store && zip_set_file_compression(archive, i, ZIP_CM_STORE, 0) != 0)
        return false;
    if (zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, attributes) != 0)
        return false;
    if (zip_file_set_mtime(archive, i, DosRange(entry.mtime), 0) != 0)
        return false;
    if (entry.mtime >= INT32_MIN && entry.mtime <= INT32_MAX) {
        const auto t = static_cast<std::uint32_t>(static_cast<std::int32_t>(entry.mtime));
        const zip_uint8_t field[5] = {0x01, static_cast<zip_uint8_t>(t), static_cast<zip_uint8_t>(t >> 8),
                                      static_cast<zip_uint8_t>(t >> 16), static_cast<zip_uint8_t>(t >> 24)};
        if (zip_file_extra_field_set(archive, i, kExtendedTimestamp, ZIP_EXTRA_FIELD_NEW, field, sizeof(field),
                                     ZIP_FL_LOCAL | ZIP_FL_CENTRAL) != 0)
            return false;
    }
    return true;
}

// The source of one file's compressed data. libzip (in zip_close, on this
// thread, entry after entry) asks for its stat, reads it to the end, and
// asks for its stat again; the data comes from the pipeline in order.
zip_int64_t Archiver::EntryCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    EntrySource& s = *static_cast<EntrySource*>(state);
    Archiver& self = *s.archiver;
    CompressionPipeline& pipeline = *self.pipeline_;
    const FilePlan& plan = pipeline.Plan(s.entry);
    const std::uint64_t expectedSize = (*self.entries_)[s.entry].size;

    // The pipeline's result for unit u, or nullptr (with the error recorded) when it failed.
    auto unit = [&](std::size_t u) -> const UnitResult* {
        const UnitResult& r = pipeline.Wait(u);
        if (r.error.empty())
            return &r;
        if (self.sourceError_.empty())
            self.sourceError_ = r.error;
        zip_error_set(&s.error, ZIP_ER_READ, EIO);
        return nullptr;
    };

    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &s.error);
        if (!st)
            return -1;
        // ZIP_CM_DEFLATE here is what makes libzip take the data as compressed.
        st->valid |= ZIP_STAT_COMP_METHOD;
        st->comp_method = ZIP_CM_DEFLATE;
        if (plan.kind == FilePlan::Kind::Whole) {
            const UnitResult* r = unit(plan.unit);
            if (!r)
                return -1;
            const CompressedData& part = r->parts[plan.part];
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
            st->size = part.size;
            st->comp_size = part.bytes.size();
            st->crc = part.crc;
        } else if (s.finished) {
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_CRC;
            st->size = s.size;
            st->crc = s.crc;
        } else if (expectedSize < kForceZip64From) {
            // Without the size libzip writes a zip64 local header (see kForceZip64From).
            st->valid |= ZIP_STAT_SIZE;
            st->size = expectedSize;
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN:
        s.piecesDone = 0;
        s.offset = 0;
        s.crc = 0;
        s.size = 0;
        s.finished = false;
        return 0;
    case ZIP_SOURCE_READ: {
        auto* to = static_cast<std::uint8_t*>(data);
        std::size_t done = 0;
        if (plan.kind == FilePlan::Kind::Whole) {
            const UnitResult* r = unit(plan.unit);
            if (!r)
                return -1;
            const std::vector<std::uint8_t>& bytes = r->parts[plan.part].bytes;
            done = std::min<std::size_t>(length, bytes.size() - s.offset);
            std::memcpy(to, bytes.data() + s.offset, done);
            s.offset += done;
            s.finished = s.offset == bytes.size();
            return static_cast<zip_int64_t>(done);
        }
        while (done < length && s.piecesDone < plan.units) {
            const UnitResult* r = unit(plan.unit + s.piecesDone);
            if (!r)
                return -1;
            const CompressedData& piece = r->parts[0];
            const std::size_t n = std::min<std::size_t>(length - done, piece.bytes.size() - s.offset);
            std::memcpy(to + done, piece.bytes.data() + s.offset, n);
            done += n;
            s.offset += n;
            if (s.offset == piece.bytes.size()) {
                s.crc = s.piecesDone == 0 ? piece.crc : Crc32Combine(s.crc, piece.crc, piece.size);
                s.size += piece.size;
                s.offset = 0;
                ++s.piecesDone;
            }
        }
        s.finished = s.piecesDone == plan.units;
        return static_cast<zip_int64_t>(done);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s.error, data, length);
    default:
        zip_error_set(&s.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace ditto
