import { BrandProvider } from "../foundation/brand/BrandProvider";
import { BrandTheme } from "../foundation/brand/BrandTheme";
import "../foundation/brand/theme.css";
import { AppRoot } from "./AppRoot";

// Nothing is shown until the brand is known; the theme then colours every window.
export function App() {
  return (
    <BrandProvider>
      <BrandTheme>
        <AppRoot />
      </BrandTheme>
    </BrandProvider>
  );
}
