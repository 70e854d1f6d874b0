#include "orbit/orbitmodel.h"

#include "elements/calendar.h"
#include "elements/elements.h"
#include "orbit/wgs72.h"

#include <cmath>

namespace wgs72 {
const double kXke = 60.0 / std::sqrt(kEarthRadiusKm * kEarthRadiusKm * kEarthRadiusKm / kMu);
} // namespace wgs72

namespace {

using namespace wgs72;

constexpr double kTwoThirds = 2.0 / 3.0;
constexpr double kJulianDate1950 = 2433281.5; // 1950 January 0.0 UTC
constexpr double kDegree = kPi / 180.0;
// 1 + cos(i) below this counts as zero in the long-period factor (i within ~1e-6 of 180°).
constexpr double kTinyOnePlusCos = 1.5e-12;

// Greenwich mean sidereal time (IAU 1982) at a Julian date of UT1, radians in [0, 2 pi):
// the improved operation mode of Vallado et al. 2006 starts the deep-space terms from it.
double SiderealTime(double julianDate) {
    const double t = (julianDate - 2451545.0) / 36525.0;
    const double seconds = -6.2e-6 * t * t * t + 0.093104 * t * t +
                           (876600.0 * 3600 + 8640184.812866) * t + 67310.54841;
    double angle = std::fmod(seconds * kDegree / 240.0, kTwoPi);
    if (angle < 0.0) {
        angle += kTwoPi;
    }
    return angle;
}

// The long-period factor of the J3 term on the longitude (Spacetrack Report #3, SGP4,
// long-period periodics: the term of L_L), which divides by 1 + cos(i); an inclination of
// 180 degrees gets the small divisor in its place (Vallado et al. 2006).
double LongitudeCoef(double sinI, double cosI) {
    const double onePlusCos =
        std::fabs(cosI + 1.0) > kTinyOnePlusCos ? 1.0 + cosI : kTinyOnePlusCos;
    return -0.25 * kJ3OverJ2 * sinI * (3.0 + 5.0 * cosI) / onePlusCos;
}

bool IsFinite(const SOrbitState& state) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(state.r[i]) || !std::isfinite(state.v[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

COrbitModel::COrbitModel(const SElements& elements) {
    constexpr double kMinutesPerRadian = kMinutesPerDay / kTwoPi; // rev/day to rad/min
    // The epoch as the published verification run counts it: a Julian date held in one
    // double (a resolution of about 40 microseconds), less 1950 January 0.0. The
    // deep-space terms follow it closely enough that an exact epoch departs from that run
    // by some 1e-6 km over long spans.
    const double epochDay = elements::DayOfYear(elements.epoch);
    const double wholeDays = std::floor(epochDay);
    const double julianDay0 =
        kJulianDate1950 +
        static_cast<double>(calendar::DaysFromCivil(elements.epoch.nYear, 1, 1) -
                            calendar::DaysFromCivil(1950, 1, 1)) +
        wholeDays;
    m_dEpoch = (julianDay0 + (epochDay - wholeDays)) - kJulianDate1950;
    m_dBstar = elements.dBstar;
    m_dEcc = elements.dEccentricity;
    m_dInc = elements.dInclination * kDegree;
    m_dRaan = elements.dRaan * kDegree;
    m_dArg = elements.dArgPerigee * kDegree;
    m_dMeanAnomaly = elements.dMeanAnomaly * kDegree;
    const double kozaiMotion = elements.dMeanMotion / kMinutesPerRadian;
    m_dMeanMotion = kozaiMotion;
    if (elements.nEphemerisType == SElements::kSgp4Xp) {
        m_refusal = {EOrbitError::OtherTheory, 0.0};
    } else if (!(kozaiMotion > 0.0) || !std::isfinite(kozaiMotion)) {
        m_refusal = {std::isfinite(kozaiMotion) ? EOrbitError::MeanMotion : EOrbitError::NotFinite,
                     kozaiMotion};
    } else if (!(m_dEcc >= 0.0 && m_dEcc < 1.0)) {
        m_refusal = {EOrbitError::MeanEccentricity, m_dEcc};
    } else if (!std::isfinite(m_dEpoch) || !std::isfinite(m_dBstar) || !std::isfinite(m_dInc) ||
               !std::isfinite(m_dRaan) || !std::isfinite(m_dArg) ||
               !std::isfinite(m_dMeanAnomaly)) {
        m_refusal = {EOrbitError::NotFinite, 0.0};
    }
    if (IsRefused()) {
        m_error = m_refusal;
        return;
    }

    // The element set's mean motion is Kozai's; SGP4 works with Brouwer's, found by
    // removing the J2 term from it (Spacetrack Report #3, eqs. for a1, delta1, a0, delta0).
    const double e2 = m_dEcc * m_dEcc;
    const double beta2 = 1.0 - e2;
    const double beta = std::sqrt(beta2);
    m_dCosI = std::cos(m_dInc);
    m_dSinI = std::sin(m_dInc);
    const double cosI = m_dCosI;
    const double sinI = m_dSinI;
    const double cos2 = cosI * cosI;
    const double a1 = std::pow(kXke / kozaiMotion, kTwoThirds);
    const double d1 = 0.75 * kJ2 * (3.0 * cos2 - 1.0) / (beta * beta2);
    double delta = d1 / (a1 * a1);
    const double a0 =
        a1 * (1.0 - delta * delta - delta * (1.0 / 3.0 + 134.0 * delta * delta / 81.0));
    delta = d1 / (a0 * a0);
    m_dMeanMotion = kozaiMotion / (1.0 + delta);

    const double ao = std::pow(kXke / m_dMeanMotion, kTwoThirds);
    m_dSemiMajorAxis = ao;
    const double po = ao * beta2;
    const double con42 = 1.0 - 5.0 * cos2;
    m_dThreeCos2Minus1 = -con42 - cos2 - cos2;
    m_dSinI2 = 1.0 - cos2;
    m_dSevenCos2Minus1 = 7.0 * cos2 - 1.0;
    const double perigeeRadius = ao * (1.0 - m_dEcc);

    // The atmosphere's density model (Spacetrack Report #3, SGP4): s = 78 km above the
    // surface and q0 = 120 km, with s* in place of s for a perigee below 156 km (20 km below
    // a perigee of 98 km).
    double s = 78.0 / kEarthRadiusKm + 1.0;
    double q0ms4 = std::pow((120.0 - 78.0) / kEarthRadiusKm, 4.0);
    const double perigeeHeight = (perigeeRadius - 1.0) * kEarthRadiusKm;
    if (perigeeHeight < 156.0) {
        double sKm = perigeeHeight - 78.0;
        if (perigeeHeight < 98.0) {
            sKm = 20.0;
        }
        q0ms4 = std::pow((120.0 - sKm) / kEarthRadiusKm, 4.0);
        s = sKm / kEarthRadiusKm + 1.0;
    }
    if (perigeeRadius < 220.0 / kEarthRadiusKm + 1.0) {
        m_theory = EOrbitTheory::NearEarthLowPerigee;
    }

    // The drag constants (Spacetrack Report #3, SGP4): xi, eta, C2, C1, C3, C4, C5; C3 is
    // left out of a nearly circular orbit, where it divides by the eccentricity.
    const double n = m_dMeanMotion;
    const double pInv2 = 1.0 / (po * po);
    const double xi = 1.0 / (ao - s);
    m_dEta = ao * m_dEcc * xi;
    const double eta2 = m_dEta * m_dEta;
    const double eEta = m_dEcc * m_dEta;
    const double psi2 = std::fabs(1.0 - eta2);
    const double coef = q0ms4 * std::pow(xi, 4.0);
    const double coef1 = coef / std::pow(psi2, 3.5);
    const double c2 =
        coef1 * n *
        (ao * (1.0 + 1.5 * eta2 + eEta * (4.0 + eta2)) +
         0.375 * kJ2 * xi / psi2 * m_dThreeCos2Minus1 * (8.0 + 3.0 * eta2 * (8.0 + eta2)));
    m_dC1 = m_dBstar * c2;
    double c3 = 0.0;
    if (m_dEcc > 1.0e-4) {
        c3 = -2.0 * coef * xi * kJ3OverJ2 * n * sinI / m_dEcc;
    }
    m_dC4 = 2.0 * n * coef1 * ao * beta2 *
            (m_dEta * (2.0 + 0.5 * eta2) + m_dEcc * (0.5 + 2.0 * eta2) -
             kJ2 * xi / (ao * psi2) *
                 (-3.0 * m_dThreeCos2Minus1 * (1.0 - 2.0 * eEta + eta2 * (1.5 - 0.5 * eEta)) +
                  0.75 * m_dSinI2 * (2.0 * eta2 - eEta * (1.0 + eta2)) * std::cos(2.0 * m_dArg)));
    m_dC5 = 2.0 * coef1 * ao * beta2 * (1.0 + 2.75 * (eta2 + eEta) + eEta * eta2);

    // Secular rates of the mean anomaly, perigee and node by J2 and J4 (Spacetrack Report
    // #3, SGP4: M dot, omega dot, Omega dot), then the drag's share of the perigee, the mean
    // anomaly and the node.
    const double cos4 = cos2 * cos2;
    const double temp1 = 1.5 * kJ2 * pInv2 * n;
    const double temp2 = 0.5 * temp1 * kJ2 * pInv2;
    const double temp3 = -0.46875 * kJ4 * pInv2 * pInv2 * n;
    m_dMeanAnomalyRate = n + 0.5 * temp1 * beta * m_dThreeCos2Minus1 +
                         0.0625 * temp2 * beta * (13.0 - 78.0 * cos2 + 137.0 * cos4);
    m_dArgRate = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cos2 + 395.0 * cos4) +
                 temp3 * (3.0 - 36.0 * cos2 + 49.0 * cos4);
    const double raanRateJ2 = -temp1 * cosI;
    m_dRaanRate =
        raanRateJ2 + (0.5 * temp2 * (4.0 - 19.0 * cos2) + 2.0 * temp3 * (3.0 - 7.0 * cos2)) * cosI;
    m_dArgDragCoef = m_dBstar * c3 * std::cos(m_dArg);
    if (m_dEcc > 1.0e-4) {
        m_dMeanAnomalyDragCoef = -kTwoThirds * coef * m_dBstar / eEta;
    }
    m_dRaanDragCoef = 3.5 * beta2 * raanRateJ2 * m_dC1;
    m_dT2 = 1.5 * m_dC1;
    // The factors of the long-period terms on L and a_yN (Spacetrack Report #3, SGP4).
    m_dLongitudeCoef = LongitudeCoef(sinI, cosI);
    m_dAyCoef = -0.5 * kJ3OverJ2 * sinI;
    const double delta0 = 1.0 + m_dEta * std::cos(m_dMeanAnomaly);
    m_dDelta0 = delta0 * delta0 * delta0;
    m_dSinM0 = std::sin(m_dMeanAnomaly);

    // SDP4 for a period of 225 minutes or more (Spacetrack Report #3, deep-space model).
    if (kTwoPi / n >= 225.0) {
        m_theory = EOrbitTheory::DeepSpace;
        const double julianDate = m_dEpoch + kJulianDate1950;
        m_deep.Init({m_dEpoch, SiderealTime(julianDate), m_dEcc, m_dInc, m_dRaan, m_dArg,
                     m_dMeanAnomaly, n, m_dMeanAnomalyRate, m_dArgRate, m_dRaanRate});
    }
    // The higher-order drag constants D2, D3, D4 and the coefficients of t^3 to t^5 in the
    // mean longitude (Spacetrack Report #3, SGP4).
    if (HasFullDrag()) {
        const double c1sq = m_dC1 * m_dC1;
        m_dD2 = 4.0 * ao * xi * c1sq;
        const double temp = m_dD2 * xi * m_dC1 / 3.0;
        m_dD3 = (17.0 * ao + s) * temp;
        m_dD4 = 0.5 * temp * ao * xi * (221.0 * ao + 31.0 * s) * m_dC1;
        m_dT3 = m_dD2 + 2.0 * c1sq;
        m_dT4 = 0.25 * (3.0 * m_dD3 + m_dC1 * (12.0 * m_dD2 + 10.0 * c1sq));
        m_dT5 = 0.2 * (3.0 * m_dD4 + 12.0 * m_dC1 * m_dD3 + 6.0 * m_dD2 * m_dD2 +
                       15.0 * c1sq * (2.0 * m_dD2 + c1sq));
    }
}

EOrbitError COrbitModel::Fail(EOrbitError code, double value) {
    m_error = {code, value};
    return code;
}

double COrbitModel::SemiMajorAxisKm() const {
    return m_dSemiMajorAxis * kEarthRadiusKm;
}

double COrbitModel::PerigeeHeightKm() const {
    return (m_dSemiMajorAxis * (1.0 - m_dEcc) - 1.0) * kEarthRadiusKm;
}

double COrbitModel::ApogeeHeightKm() const {
    return (m_dSemiMajorAxis * (1.0 + m_dEcc) - 1.0) * kEarthRadiusKm;
}

EOrbitError COrbitModel::Propagate(double t, SOrbitState& state) {
    m_error = {};
    if (IsRefused()) {
        return Fail(m_refusal.code, m_refusal.value);
    }
    if (!std::isfinite(t)) {
        return Fail(EOrbitError::NotFinite, t); // no time, no state
    }

    // Secular effects of gravity and drag (Spacetrack Report #3, SGP4): M_DF, omega_DF,
    // Omega_DF and Omega with its drag term, then delta omega and delta M, and the factors
    // of a, e and the mean longitude, to the order in time the theory carries.
    const double meanAnomalyDf = m_dMeanAnomaly + m_dMeanAnomalyRate * t;
    const double argDf = m_dArg + m_dArgRate * t;
    const double raanDf = m_dRaan + m_dRaanRate * t;
    const double t2 = t * t;
    SMeanElements mean{m_dEcc, m_dInc,        raanDf + m_dRaanDragCoef * t2,
                       argDf,  meanAnomalyDf, m_dMeanMotion};
    double tempA = 1.0 - m_dC1 * t;
    double tempE = m_dBstar * m_dC4 * t;
    double tempL = m_dT2 * t2;
    if (HasFullDrag()) {
        const double dArg = m_dArgDragCoef * t;
        const double dm = 1.0 + m_dEta * std::cos(meanAnomalyDf);
        const double dMean = m_dMeanAnomalyDragCoef * (dm * dm * dm - m_dDelta0);
        mean.meanAnomaly = meanAnomalyDf + (dArg + dMean);
        mean.argPerigee = argDf - (dArg + dMean);
        const double t3 = t2 * t;
        const double t4 = t3 * t;
        tempA = tempA - m_dD2 * t2 - m_dD3 * t3 - m_dD4 * t4;
        tempE = tempE + m_dBstar * m_dC5 * (std::sin(mean.meanAnomaly) - m_dSinM0);
        tempL = tempL + m_dT3 * t3 + t4 * (m_dT4 + t * m_dT5);
    }
    if (IsDeepSpace()) {
        m_deep.ApplySecular(t, mean); // lunar-solar secular terms and the resonances
    }
    if (mean.meanMotion <= 0.0) {
        return Fail(EOrbitError::MeanMotion, mean.meanMotion);
    }
    // Near the earth the mean motion and the inclination keep their epoch values, whose
    // semi-major axis and sines the initialisation worked out; deep space changes both.
    const double am =
        (IsDeepSpace() ? std::pow(kXke / mean.meanMotion, kTwoThirds) : m_dSemiMajorAxis) * tempA *
        tempA;
    const double nm = kXke / std::pow(am, 1.5);
    double em = mean.eccentricity - tempE;
    // The limits of the eccentricity and its floor for the divisions below are those of
    // Vallado et al. 2006.
    if (em >= 1.0 || em < -0.001) {
        return Fail(EOrbitError::MeanEccentricity, em);
    }
    if (em < 1.0e-6) {
        em = 1.0e-6;
    }
    mean.meanAnomaly += m_dMeanMotion * tempL;
    const double longitude = std::fmod(mean.meanAnomaly + mean.argPerigee + mean.raan, kTwoPi);
    mean.raan = std::fmod(mean.raan, kTwoPi);
    mean.argPerigee = std::fmod(mean.argPerigee, kTwoPi);
    mean.meanAnomaly = std::fmod(longitude - mean.argPerigee - mean.raan, kTwoPi);
    mean.eccentricity = em;

    // Lunar-solar periodics (Spacetrack Report #3, deep-space model); they may turn the
    // inclination negative, which is the same plane seen from the other side (the node and
    // perigee turned by pi, as Vallado et al. 2006 do).
    double longitudeCoef = m_dLongitudeCoef;
    double ayCoef = m_dAyCoef;
    double threeCos2Minus1 = m_dThreeCos2Minus1, sinI2 = m_dSinI2,
           sevenCos2Minus1 = m_dSevenCos2Minus1;
    if (IsDeepSpace()) {
        m_deep.ApplyPeriodic(t, mean);
        if (mean.inclination < 0.0) {
            mean.inclination = -mean.inclination;
            mean.raan += kPi;
            mean.argPerigee -= kPi;
        }
        if (mean.eccentricity < 0.0 || mean.eccentricity > 1.0) {
            return Fail(EOrbitError::PerturbedEccentricity, mean.eccentricity);
        }
    }
    const double sinI = IsDeepSpace() ? std::sin(mean.inclination) : m_dSinI;
    const double cosI = IsDeepSpace() ? std::cos(mean.inclination) : m_dCosI;
    if (IsDeepSpace()) {
        ayCoef = -0.5 * kJ3OverJ2 * sinI;
        longitudeCoef = LongitudeCoef(sinI, cosI);
    }

    // Long-period periodics (Spacetrack Report #3, SGP4: a_xN, a_yN, L_T), then Kepler's
    // equation solved by Newton's method for E + omega.
    const double ep = mean.eccentricity;
    const double axn = ep * std::cos(mean.argPerigee);
    double temp = 1.0 / (am * (1.0 - ep * ep));
    const double ayn = ep * std::sin(mean.argPerigee) + temp * ayCoef;
    const double perturbedLongitude =
        mean.meanAnomaly + mean.argPerigee + mean.raan + temp * longitudeCoef * axn;
    const double u = std::fmod(perturbedLongitude - mean.raan, kTwoPi);
    double eccLongitude = u;
    double sinEccLongitude = 0, cosEccLongitude = 0;
    double step = 9999.9;
    for (int k = 0; k < 10 && std::fabs(step) >= 1.0e-12; ++k) {
        sinEccLongitude = std::sin(eccLongitude);
        cosEccLongitude = std::cos(eccLongitude);
        step = (u - ayn * cosEccLongitude + axn * sinEccLongitude - eccLongitude) /
               (1.0 - cosEccLongitude * axn - sinEccLongitude * ayn);
        // A Newton step of more than 0.95 rad overshoots on highly eccentric orbits.
        if (std::fabs(step) >= 0.95) {
            step = step > 0.0 ? 0.95 : -0.95;
        }
        eccLongitude += step;
    }
    // The state from the solution itself rather than from the guess before the last step:
    // up to 1e-12 rad apart, which is 1e-8 km on a high orbit and would make the state hang
    // on the last bit of each sine (the batch propagator's vector kernels must agree).
    sinEccLongitude = std::sin(eccLongitude);
    cosEccLongitude = std::cos(eccLongitude);

    // Short-period preliminaries (Spacetrack Report #3, SGP4): e cos E, e sin E, e_L, p_L,
    // r, r dot, r f dot, cos u, sin u and u.
    const double ecosE = axn * cosEccLongitude + ayn * sinEccLongitude;
    const double esinE = axn * sinEccLongitude - ayn * cosEccLongitude;
    const double eccL2 = axn * axn + ayn * ayn;
    const double semiLatusL = am * (1.0 - eccL2);
    if (semiLatusL < 0.0) {
        return Fail(EOrbitError::SemiLatusRectum, semiLatusL);
    }
    const double radiusL = am * (1.0 - ecosE);
    const double radialRateL = std::sqrt(am) * esinE / radiusL;
    const double transverseRateL = std::sqrt(semiLatusL) / radiusL;
    const double betaL = std::sqrt(1.0 - eccL2);
    temp = esinE / (1.0 + betaL);
    const double sinu = am / radiusL * (sinEccLongitude - ayn - axn * temp);
    const double cosu = am / radiusL * (cosEccLongitude - axn + ayn * temp);
    double argLatitude = std::atan2(sinu, cosu);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / semiLatusL;
    const double temp1 = 0.5 * kJ2 * temp;
    const double temp2 = temp1 * temp;
    if (IsDeepSpace()) {
        const double cosI2 = cosI * cosI;
        threeCos2Minus1 = 3.0 * cosI2 - 1.0;
        sinI2 = 1.0 - cosI2;
        sevenCos2Minus1 = 7.0 * cosI2 - 1.0;
    }
    // The short-period periodics added to r, u, Omega, i, r dot and r f dot (Spacetrack
    // Report #3, SGP4, updated for short-period periodics); deep space works them out at
    // the perturbed inclination.
    const double radius =
        radiusL * (1.0 - 1.5 * temp2 * betaL * threeCos2Minus1) + 0.5 * temp1 * sinI2 * cos2u;
    argLatitude = argLatitude - 0.25 * temp2 * sevenCos2Minus1 * sin2u;
    const double node = mean.raan + 1.5 * temp2 * cosI * sin2u;
    const double inclination = mean.inclination + 1.5 * temp2 * cosI * sinI * cos2u;
    const double radialRate = radialRateL - nm * temp1 * sinI2 * sin2u / kXke;
    const double transverseRate =
        transverseRateL + nm * temp1 * (sinI2 * cos2u + 1.5 * threeCos2Minus1) / kXke;

    // Unit orientation vectors (Spacetrack Report #3, SGP4): along the radius (U) and
    // across it in the plane (V); position and velocity from them in earth radii and
    // earth radii per minute, then km and km/s.
    const double sinArgLatitude = std::sin(argLatitude);
    const double cosArgLatitude = std::cos(argLatitude);
    const double sinNode = std::sin(node);
    const double cosNode = std::cos(node);
    const double sinInclination = std::sin(inclination);
    const double cosInclination = std::cos(inclination);
    const double mx = -sinNode * cosInclination;
    const double my = cosNode * cosInclination;
    const double ux = mx * sinArgLatitude + cosNode * cosArgLatitude;
    const double uy = my * sinArgLatitude + sinNode * cosArgLatitude;
    const double uz = sinInclination * sinArgLatitude;
    const double vx = mx * cosArgLatitude - cosNode * sinArgLatitude;
    const double vy = my * cosArgLatitude - sinNode * sinArgLatitude;
    const double vz = sinInclination * cosArgLatitude;

    if (radius < 1.0) {
        return Fail(EOrbitError::Decayed, radius);
    }
    const double kmPerSecond = kEarthRadiusKm * kXke / 60.0;
    SOrbitState next{
        {radius * ux * kEarthRadiusKm, radius * uy * kEarthRadiusKm, radius * uz * kEarthRadiusKm},
        {(radialRate * ux + transverseRate * vx) * kmPerSecond,
         (radialRate * uy + transverseRate * vy) * kmPerSecond,
         (radialRate * uz + transverseRate * vz) * kmPerSecond}};
    if (!IsFinite(next)) {
        return Fail(EOrbitError::NotFinite, radius);
    }
    state = next;
    return EOrbitError::None;
}
