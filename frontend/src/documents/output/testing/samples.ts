// Documents as a trader fills them in, for the output tests and the benchmark.
import { defaultItem, newDocumentPayload, type DocumentPayload, type Item } from "../../model/payload";
import type { DocumentToolId } from "../../model/tools";

// A 64 × 64 PNG and JPEG and a 120 × 40 PNG logo: small real pictures.
export const PNG_DATA_URL =
  "data:image/png;base64," +
  "iVBORw0KGgoAAAANSUhEUgAAAEAAAABABAMAAABYR2ztAAAALVBMVEUXOjobQD8dQ0EoUk4zY1w7bWRDeW5MhnlXloZfoI9l" +
  "qpdwuaN5xa6D07mJ3MCePXfJAAADbUlEQVRIx5VV7XWjQAy0UwG4gmOpICwdgDtgqSCYDgxUAK7ArDsw7iDOVRDSQVzC9XAz" +
  "WmyTS3LvRS/P+aFhNPpYabH4ma18b+X9x62UCpTyv4PAraIQGN//yu2vVBTpKNRRBMhn/1KFkZ4sir5AKLoTneAPiEf1CRAq" +
  "AOIkTVMidLT8V3+o4zhOxRJyRB+D8HN+nZk0w78YiI9BVMjPMyO2JgmEzgEgSNO1yY0pisIYCNGhutfrQdFvTJ5vYDk5QBEG" +
  "cwUxAfCWW/wUJoOMu4qHUAjw+XZbVYQQkUSzHoBgnedlWYkBQYD+dS8SCBAfn7d13bYkKaAzusoUArPB923X7duqrTabLEO5" +
  "JgC6EKcQWNZ1R+unIMlV5koigKDtdp21fQ8SxMjSK4BFWOebqup2O2uJ6MABEckECENG2FZdt7OHYTge+30HiieWwnNlJKCE" +
  "ALhhR9sjExEhKh9uEawdTqfnZyKqavNElQJgBAAQYBjOsGEQQPEEEYF0WscsQr07nOB+BeLY9+12k7o0HlwSJRgOIBjH8/l5" +
  "sFB5Z4BGRuis+MfXCYBqO5XhlMTOns4v4/v7+AqZPdMAIHLTBkBVI8nzy9vl8j6eny0BBSvlSQhKEI0TwDE8uRCYlhithAYA" +
  "xgsMDAIoXCGWIeYdIpsGgN8XF4IAdCPWgSeVxjhXlXUa/rgQSAO1jh7BIICyaixDvF8ub69kmBqurnUAQyN1eLuMI+sgaWr9" +
  "6LJgmhVbBZUoJQD9BJA0MVAmL5s9AS/ne6nNrNSoZEMR7BaaRYKtMFy7SZUUMZyk3UwCjydxDD5CsFLV/ngA4MSR6jgPnFpf" +
  "lpMrJRN1M8cIU6+8CSBpQAWHdrB2V4uERN/GHqXkw9pbGftuipCw0u7hxPLymv3Nv5Wh1m5DBDIyuQRpGryurpUqoNBukS0d" +
  "gG8fgLqrSVBIoa87lgvGGLcdWv7Qf4swe//TAimpAATavwNIUWwcpMTblxWk7gDZkrKkSu458esw8O4AtyZNAUzOPUgFs2Xs" +
  "sWGCyHPuUZPKFpwdnlXoELKLM2xrEsxXsc89xV2fZdn6uszn636pKGO6BuLX6p+T4l/vSSLnIvx0cW4nK5Ff9fkk4ejp21Fb" +
  "qK8OI68mvCFPSfCFnxzusKrFd6bEgtW3gIW/8IOlt/iR/QX8pxyr8huxcQAAAABJRU5ErkJggg==";
export const JPEG_DATA_URL =
  "data:image/jpeg;base64," +
  "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAYEBQYFBAYGBQYHBwYIChAKCgkJChQODwwQFxQYGBcUFhYaHSUfGhsjHBYWICwg" +
  "IyYnKSopGR8tMC0oMCUoKSj/2wBDAQcHBwoIChMKChMoGhYaKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgo" +
  "KCgoKCgoKCgoKCgoKCj/wAARCABAAEADASIAAhEBAxEB/8QAFgABAQEAAAAAAAAAAAAAAAAAAAUI/8QAFhAAAwAAAAAAAAAA" +
  "AAAAAAAAABRh/8QAGAEBAQEBAQAAAAAAAAAAAAAAAAEEAgP/xAAVEQEBAAAAAAAAAAAAAAAAAAAAEv/aAAwDAQACEQMRAD8A" +
  "0mzQzSKzQzSvC1pmhmkVmhmgtaZoZpFZoZoLWmaGaRWaGaC0RmhmkVmhmlZbWmaGaRWaGaC1pmhmkVmhmgtaZoZpFZoZoLRW" +
  "aGaRWaGaVltaZoZpFZoZoLWmaGaRWaGaC1pmhmkVmhmgtFZoZpEZoZp0zWts0M0iM0M0FrbNDNIjNDNBa2zQzSIzQzQW/9k=";
export const LOGO_DATA_URL =
  "data:image/png;base64," +
  "iVBORw0KGgoAAAANSUhEUgAAAHgAAAAoAgMAAABIhNa2AAAACVBMVEUXOjqM4MT////r6z/uAAAAIElEQVQ4y2NgGLEgFAwc" +
  "hrD0KgzQMCo9sNKDOLWMKAAAHEPZ82eACeYAAAAASUVORK5CYII=";

export function line(n: number, overrides: Partial<Item> = {}): Item {
  return {
    ...defaultItem(`item-${n}`),
    sku: `TB-${String(n).padStart(3, "0")}`,
    nameZh: `不锈钢保温杯 ${n}`,
    nameEn: `Stainless Vacuum Bottle ${n}`,
    specification: "500 ml, 304 stainless steel, powder coated",
    hsCode: "9617001100",
    quantity: 100 * n,
    unit: "PCS",
    unitPrice: 3.35 + n / 100,
    packages: 2 * n,
    lengthCm: 50,
    widthCm: 40,
    heightCm: 30,
    netWeightKg: 10.5,
    grossWeightKg: 11.25,
    ...overrides,
  };
}

export function sampleDocument(toolId: DocumentToolId, lines = 3, overrides: Partial<DocumentPayload> = {}): DocumentPayload {
  const document = newDocumentPayload(toolId, "2025-03-14");
  return {
    ...document,
    seller: {
      company: "宁波塔文进出口有限公司",
      address: "浙江省宁波市鄞州区天童南路 588 号",
      contact: "王磊",
      email: "sales@tarnwick.example",
      phone: "+86 574 8888 1234",
    },
    buyer: {
      company: "Harbor Lane Supplies LLC",
      address: "1200 Harbor Blvd, Long Beach, CA 90802, USA",
      contact: "Emily Carter",
      email: "emily@harborlane.example",
      phone: "+1 562 555 0100",
    },
    items: Array.from({ length: lines }, (_, i) => line(i + 1)),
    namedPlace: "Ningbo Port",
    freight: 120,
    insurance: 15.5,
    notes: "Shipping marks: HARBOR LANE / LONG BEACH / C/NO. 1-UP",
    ...overrides,
  };
}
