/*
 * Gathers stereo frames in one-second pieces, keeps m_frames in step with what they hold through
 * appending and trimming, and joins them into one Pcm at the end, which leaves the builder empty.
 */
#include "sound/pcmbuilder.h"

#include <algorithm>
#include <cmath>

namespace sound {

bool PcmBuilder::append(const float *stereo, std::int64_t frames)
{
    // Landing exactly on the bound is allowed; a negative count is refused.
    if (frames < 0 || m_frames + frames > m_maxFrames)
        return false;
    while (frames > 0) {
        if (m_pieces.empty() || std::int64_t(m_pieces.back().size()) == kPieceFrames * kOutputChannels) {
            m_pieces.emplace_back();
            // Reserved in full, so filling a piece never moves it: 60000 frames into an empty
            // builder make pieces of 48000 and 12000.
            m_pieces.back().reserve(size_t(kPieceFrames) * kOutputChannels);
        }
        std::vector<float> &piece = m_pieces.back();
        const std::int64_t room = kPieceFrames - std::int64_t(piece.size()) / kOutputChannels;
        const std::int64_t n = std::min(room, frames);
        piece.insert(piece.end(), stereo, stereo + n * kOutputChannels);
        stereo += n * kOutputChannels;
        frames -= n;
        m_frames += n;
    }
    return true;
}

void PcmBuilder::trimQuietEnd(float level)
{
    while (!m_pieces.empty()) {
        std::vector<float> &piece = m_pieces.back();
        while (piece.size() >= 2 && std::fabs(piece[piece.size() - 1]) < level
               && std::fabs(piece[piece.size() - 2]) < level) {
            piece.resize(piece.size() - 2);
            --m_frames;
        }
        // A frame with either side at `level` or above ends the trimming; an emptied piece is
        // dropped and the one before it trimmed in turn.
        if (!piece.empty())
            return;
        m_pieces.pop_back();
    }
}

std::shared_ptr<Pcm> PcmBuilder::finish()
{
    auto pcm = std::make_shared<Pcm>();
    pcm->samples.reserve(size_t(m_frames) * kOutputChannels);
    for (std::vector<float> &piece : m_pieces) {
        pcm->samples.insert(pcm->samples.end(), piece.begin(), piece.end());
        std::vector<float>().swap(piece); // freed as it is copied
    }
    m_pieces.clear();
    m_frames = 0;
    return pcm;
}

} // namespace sound
