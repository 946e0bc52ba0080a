#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace fw {
class Database;
}

// What the ledger asks of the voucher generator, which lives in a layer above
// it: the references that the documents of the related data file keep to the
// vouchers made from them. The generator implements this with its descriptor
// and registers a factory at start-up; each user creates a fresh link, calls
// Init with the open year database, uses it and lets it go.
//
// The calls report their own failures to the user (message boxes) and return
// false; none throws.
class CVoucherGeneratorLink {
public:
    virtual ~CVoucherGeneratorLink() = default;

    virtual void Init(fw::Database& yearDb) = 0;
    // True when nothing the key names carries a voucher yet; sets `source` to
    // the character under which the voucher remembers its source.
    virtual bool CheckNotGenerated(int generator, const QString& key, QString& source) = 0;
    // True when everything the key names carries the voucher already; asks
    // nothing and shows nothing.
    virtual bool CarriesVoucher(int generator, const QString& key, const QString& month,
                                const QString& number) {
        return false;
    }
    // 1 when a document of the source kind (the character a generated
    // voucher remembers) carries the month and number, 0 when none does, -1
    // when the related file cannot be read; asks nothing and shows nothing.
    virtual int SourceCarries(const QString& /*source*/, const QString& /*month*/,
                              const QString& /*number*/) {
        return 0;
    }
    // Writes the new voucher's month and number into what the key names.
    virtual bool MarkGenerated(int generator, const QString& key, const QString& month,
                               const QString& number) = 0;
    // Moves the references of a stored generated voucher to its new month and number.
    virtual bool WriteVoucherToSource(const QString& source, const QString& oldMonth,
                                      const QString& oldNumber, const QString& newMonth,
                                      const QString& newNumber) = 0;
    // Clears the references of a deleted generated voucher.
    virtual bool ClearVoucherInSource(const QString& source, const QString& month,
                                      const QString& number) = 0;

    using Factory = std::function<std::unique_ptr<CVoucherGeneratorLink>()>;
    // Installed once by the program (and by tests that need a generator).
    static void SetFactory(Factory factory) { factoryRef() = std::move(factory); }
    // A new link, or null when no generator is installed.
    static std::unique_ptr<CVoucherGeneratorLink> Create() {
        return factoryRef() ? factoryRef()() : nullptr;
    }

private:
    static Factory& factoryRef() {
        static Factory factory;
        return factory;
    }
};
