/* TidepointFilter.sys: a kernel-mode driver that loads and unloads and does nothing else. */
typedef long NTSTATUS;

/* The start of the system's driver object, up to the unload routine (32-bit layout). */
struct DriverObject {
    short type;
    short size;
    void* deviceObject;
    unsigned long flags;
    void* driverStart;
    unsigned long driverSize;
    void* driverSection;
    void* driverExtension;
    unsigned short nameLength;
    unsigned short nameMaximumLength;
    void* nameBuffer;
    void* hardwareDatabase;
    void* fastIoDispatch;
    void* driverInit;
    void* driverStartIo;
    void(__stdcall* driverUnload)(struct DriverObject*);
};

static void __stdcall DriverUnload(struct DriverObject* driver) {
    (void)driver;
}

NTSTATUS __stdcall DriverEntry(struct DriverObject* driver, void* registryPath) {
    (void)registryPath;
    driver->driverUnload = DriverUnload;
    return 0;
}
