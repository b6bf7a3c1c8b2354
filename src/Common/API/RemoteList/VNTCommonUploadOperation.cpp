#include "Common/API/RemoteList/VNTCommonUploadOperation.h"

#include <filesystem>

#include "Common/Utilities/Log/VNTLog.h"
#include "foundation/FileManager.h"
#include "foundation/UUID.h"
#include "Framework/NSURL+PathRemoteList.h"
#include "services/ZipArchive.h"

kit::URL VNTCommonUploadOperation::prepareFile(const kit::URL& url) {
    const auto prepared = VNTRemoteListUploadOperation::prepareFile(url);
    auto files = kit::FileManager::defaultManager();
    bool isDirectory = false;
    if (!files->fileExistsAtPath(prepared.path(), &isDirectory) || !isDirectory) {
        return prepared;
    }
    auto folder = operationTemporaryDirectory();
    if (!folder) {
        const auto uploads = Path::remoteListUploadTempDirectory();
        if (!uploads) {
            VNTLogError("No private temporary folder for the archive of {}", prepared.lastPathComponent());
            return url;
        }
        folder = uploads->URLByAppendingPathComponent(kit::UUID().UUIDString(), true);
        setOperationTemporaryDirectory(folder);
    }
    const auto archive = folder->URLByAppendingPathComponent(prepared.lastPathComponent() + ".zip");
    if (files->fileExistsAtPath(archive.path())) {
        return archive;  // made by the failed run that this retry repeats
    }
    kit::Ref<kit::Error> error;
    if (!files->createDirectoryAtPath(folder->path(), true, &error)) {
        VNTLogError("Could not make a folder for the archive of {}: {}", prepared.lastPathComponent(),
                    VNTLogErrorText(error));
        return url;
    }
    if (!kit::ZipArchive::createWithContentsOfFolder(std::filesystem::path(prepared.path()),
                                                     std::filesystem::path(archive.path()), &error)) {
        VNTLogError("Could not zip {}: {}", prepared.lastPathComponent(),
                    VNTLogErrorText(error));
        return url;
    }
    return archive;
}
