#include "check/piecepump.h"

#include "afx/core/filereplacement.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

CPiecePump::CPiecePump(unsigned jobs, CTleScanner::EKeep keep)
    : m_nJobs(std::max(1u, jobs)), m_keep(keep) {
    // Every worker busy, one piece being handed back and one being cut.
    m_pieces.resize(m_nJobs + 2);
}

CPiecePump::~CPiecePump() {
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_queued.notify_all();
    for (std::thread& t : m_workers) {
        t.join();
    }
}

void CPiecePump::Scan(SPiece& piece) const {
    piece.source->Load(piece);
    piece.result.Clear();
    piece.trialsRun = false;
    piece.ephemeridesRun = false;
    if (piece.error == 0 && !piece.skip) {
        piece.scanner.Scan(piece.data, piece.size, m_keep, piece.result, kMaxEntries);
        if (m_afterScan) {
            m_afterScan(piece);
        }
    }
}

void CPiecePump::ScanRest(SPiece& piece, const char* data, std::size_t size) const {
    piece.scanner.Scan(data, size, m_keep, piece.result, kMaxEntries);
}

void CPiecePump::ScanQueued(std::unique_lock<std::mutex>& lock) {
    SPiece& piece = *m_queue.front();
    m_queue.pop_front();
    lock.unlock();
    try {
        Scan(piece);
    } catch (const std::bad_alloc&) {
        // Told, in file order, as the piece's error.
        piece.error = ENOMEM;
    }
    lock.lock();
    piece.scanned = true;
}

void CPiecePump::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
        if (m_queue.empty()) {
            return;
        }
        ScanQueued(lock);
        m_scanned.notify_one();
    }
}

bool CPiecePump::StartWorkers() {
    if (!m_workers.empty() || m_nJobs < 2) {
        return !m_workers.empty();
    }
    // The signals that end the run are taken on the calling thread alone, which removes
    // the temporary file of a repair in place: the workers start with them blocked.
    const CFileReplacement::CSignalsBlocked blocked;
    try {
        // The calling thread scans too, whenever the piece it hands back next is not done.
        for (unsigned i = 1; i < m_nJobs; ++i) {
            m_workers.emplace_back(&CPiecePump::Work, this);
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked for still scan; none leaves the work to this one.
    }
    return !m_workers.empty();
}

bool CPiecePump::Pump(CPieceSource& source, const std::function<bool(SPiece&)>& take) {
    const std::uint64_t first = m_nPieces;
    std::uint64_t taken = first;
    // An input that stays on this thread (-j 1, or a source whose pieces never go to the
    // workers) reads every piece into the same buffer, which is faulted in once and stays
    // in the cache.
    const std::size_t ring = m_nJobs >= 2 && source.MayBeWide() ? m_pieces.size() : 1;
    bool more = true;
    bool ok = true;
    for (;;) {
        while (more) {
            const bool wide = source.Wide(m_nPieces - first) && StartWorkers();
            if (m_nPieces - taken >= (wide ? ring : 1)) {
                break;
            }
            SPiece& piece = m_pieces[m_nPieces % ring];
            piece.source = &source;
            piece.error = 0;
            if (!source.Next(piece)) {
                more = false;
                break;
            }
            ++m_nPieces;
            if (wide) {
                {
                    const std::lock_guard lock(m_mutex);
                    piece.scanned = false;
                    m_queue.push_back(&piece);
                }
                m_queued.notify_one();
            } else {
                Scan(piece);
                piece.scanned = true;
            }
        }
        if (taken == m_nPieces) {
            return ok;
        }
        SPiece& piece = m_pieces[taken % ring];
        if (!m_workers.empty()) {
            // Rather than wait for the piece (and wake for every one), this thread scans
            // those queued: one thread per job, none left over to take a core from them.
            std::unique_lock lock(m_mutex);
            while (!piece.scanned) {
                if (m_queue.empty()) {
                    m_scanned.wait(lock);
                } else {
                    ScanQueued(lock);
                }
            }
        }
        if (ok && !take(piece)) {
            ok = false;
            more = false;
        }
        ++taken;
    }
}
