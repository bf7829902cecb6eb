#include "colour/output_file.h"

#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <cstring>

namespace vemora {

struct OutputFile::Impl {
    QSaveFile file;
};

OutputFile::OutputFile(const std::string &path)
    : path_(path)
    , impl_(std::make_unique<Impl>())
{
    impl_->file.setFileName(QString::fromStdString(path));
    if (!impl_->file.open(QIODevice::WriteOnly))
        fail(impl_->file.errorString().toStdString());
}

OutputFile::~OutputFile() = default; // an uncommitted QSaveFile removes its temporary file

void OutputFile::write(const char *data, std::size_t size)
{
    const qint64 wanted = static_cast<qint64>(size);
    errno = 0;
    if (impl_->file.write(data, wanted) != wanted) {
        // QSaveFile reports a failed write of a large block only as
        // "Unknown error"; the system's own reason is more use to a user.
        const int systemError = errno;
        fail(systemError != 0 ? std::strerror(systemError) : impl_->file.errorString().toStdString());
    }
}

void OutputFile::commit()
{
    // Flush first: QSaveFile::commit does not notice a failed flush of its
    // buffer (a full disk) and would replace the target with a short file.
    if (!impl_->file.flush())
        fail(impl_->file.errorString().toStdString());
    if (!impl_->file.commit())
        fail(impl_->file.errorString().toStdString());
}

void OutputFile::fail(const std::string &reason) const
{
    throw OutputError("Could not write \"" + path_ + "\": " + reason);
}

void write_file_atomically(const std::string &path, const std::vector<unsigned char> &bytes)
{
    OutputFile file(path);
    file.write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    file.commit();
}

std::string join_path(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

} // namespace vemora
