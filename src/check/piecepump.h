#pragma once

#include "check/piecesource.h"
#include "check/tlescanner.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The scheduler of a run: cuts each input into pieces (piecesource), has them scanned and
// hands them back scanned in file order. A small input stays on the calling thread; on a
// large one worker threads, started once for the run, and the calling thread while the
// piece it hands back next is not done, scan up to a ring's worth of pieces ahead of that
// one, so memory keeps to the ring whatever the input's size.
class CPiecePump {
public:
    // Entries a scan keeps before it stops at a set boundary; the rest of the piece is then
    // scanned by ScanRest as it is handed back. Bounds what a piece of many short faulty
    // lines holds.
    static constexpr std::size_t kMaxEntries = 4096;

    // jobs: threads that scan, the calling thread one of them (1: it alone).
    CPiecePump(unsigned jobs, CTleScanner::EKeep keep);
    CPiecePump(const CPiecePump&) = delete;
    CPiecePump& operator=(const CPiecePump&) = delete;
    ~CPiecePump();

    // Calls take with each piece of the source, scanned (or with its read error), in file
    // order, until the source ends or take returns false; the pieces on their way are then
    // only waited for, since they point into the input. Returns whether every piece was
    // taken.
    bool Pump(CPieceSource& source, const std::function<bool(SPiece&)>& take);

    // Called by the thread that scans a piece, after the scan (of a piece read whole and
    // without error): the run's further work on its sets. Set before Pump.
    void SetAfterScan(std::function<void(SPiece&)> afterScan) {
        m_afterScan = std::move(afterScan);
    }

    // Scans [data, data + size) of the piece, the rest of it after a scan that stopped at
    // kMaxEntries.
    void ScanRest(SPiece& piece, const char* data, std::size_t size) const;

private:
    void Scan(SPiece& piece) const;
    // Scans the first queued piece, with the lock released meanwhile.
    void ScanQueued(std::unique_lock<std::mutex>& lock);
    bool StartWorkers();
    void Work();

    std::function<void(SPiece&)> m_afterScan;
    unsigned m_nJobs;
    CTleScanner::EKeep m_keep;
    std::vector<SPiece> m_pieces; // a ring: piece n of an input is m_pieces[n % ring]
    std::uint64_t m_nPieces = 0;  // pieces cut so far in the run

    // The workers, started at the first large input and kept for the rest of the run.
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_scanned;
    std::deque<SPiece*> m_queue;
    bool m_bStop = false;
};
