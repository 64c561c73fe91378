// The file-size limit of the test process.
#include "FileSizeLimit.h"

#include <csignal>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
        return;
    rlimit small = m_saved;
    // Only the soft limit changes; keeping the hard limit lets the destructor raise it again
    // without privileges.
    small.rlim_cur = bytes;
    m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    // Stays false if reading or setting the limit failed, so there is nothing to restore.
    if (m_active)
        setrlimit(RLIMIT_FSIZE, &m_saved);
}
