/*
 * Prepares an upload by letting the base class process the URL and then, for a folder, putting a
 * zip archive in its place. The temporary folder is remembered on the operation, which is what
 * lets a later run find the archive again.
 */
#include "Common/API/RemoteList/VNTCommonUploadOperation.h"

#include "Common/Utilities/Log/VNTLog.h"
#include "foundation/CheckedFile.h"
#include "foundation/FileManager.h"
#include "foundation/UUID.h"
#include "Framework/NSURL+PathRemoteList.h"
#include "services/ZipArchive.h"

kit::URL VNTCommonUploadOperation::prepareFile(const kit::URL& url) {
    const auto prepared = VNTRemoteListUploadOperation::prepareFile(url);
    auto files = kit::FileManager::defaultManager();
    bool isDirectory = false;
    // A checked file answers for itself whether it is a folder; the path is asked only when there
    // is none. A path that does not exist counts as a file and is returned unchanged.
    if (const auto checked = kit::CheckedFile::ofURL(prepared)) {
        isDirectory = checked->isFolder();
    } else if (!files->fileExistsAtPath(prepared.path(), &isDirectory)) {
        isDirectory = false;
    }
    if (!isDirectory) {
        return prepared;
    }
    auto folder = operationTemporaryDirectory();
    if (!folder) {
        const auto uploads = Path::remoteListUploadTempDirectory();
        if (!uploads) {
            VNTLogError("No private temporary folder for the archive of {}", prepared.lastPathComponent());
            return url;
        }
        // The fresh UUID keeps two uploads of folders with the same name from sharing one archive
        // path.
        folder = uploads->URLByAppendingPathComponent(kit::UUID().UUIDString(), true);
        setOperationTemporaryDirectory(folder);
    }
    const auto archive = folder->URLByAppendingPathComponent(prepared.lastPathComponent() + ".zip");
    if (files->fileExistsAtPath(archive.path())) {
        return archive;  // made by the failed run that this retry repeats
    }
    kit::Ref<kit::Error> error;
    // Reached only when no archive exists yet; the folder has to be there before the zip can be
    // written into it.
    if (!files->createDirectoryAtPath(folder->path(), true, &error)) {
        VNTLogError("Could not make a folder for the archive of {}: {}", prepared.lastPathComponent(),
                    VNTLogErrorText(error));
        return url;
    }
    // A folder checked when the user agreed to it is zipped from that folder, or not at all.
    const auto checked = kit::CheckedFile::ofURL(prepared);
    const bool zipped = checked ? kit::ZipArchive::createWithContentsOfFolder(*checked, archive.path(), &error)
                                : kit::ZipArchive::createWithContentsOfFolder(prepared.path(), archive.path(), &error);
    if (!zipped) {
        VNTLogError("Could not zip {}: {}", prepared.lastPathComponent(),
                    VNTLogErrorText(error));
        return url;
    }
    return archive;
}
