/*
 * Fills the upload's temporary file item from the local URL, doing nothing while either is
 * missing.
 */
#include "Common/API/RemoteList/VNTAPIUploadOperation.h"

#include "foundation/FileManager.h"

kit::Ref<VNTFileObject> VNTAPIUploadOperation::fileItem() const {
    return std::dynamic_pointer_cast<VNTFileObject>(item());
}

void VNTAPIUploadOperation::updateItem() {
    auto file = fileItem();
    const auto url = localURL();
    if (!file || !url) {
        return;
    }
    bool isDirectory = false;
    if (kit::FileManager::defaultManager()->fileExistsAtPath(url->path(), &isDirectory) && isDirectory) {
        file->setName(url->lastPathComponent() + ".zip");
        file->setSize(0);
        file->setSizeHuman("");
        return;
    }
    // An unknown size is stored as 0, but its text is made from the optional itself, so that
    // sizeTextOf can tell it from an empty file.
    const auto size = VNTFileObject::fileSizeAtURL(*url);
    file->setName(url->lastPathComponent());
    file->setSize(size.value_or(0));
    file->setSizeHuman(VNTFileObject::sizeTextOf(size));
}
