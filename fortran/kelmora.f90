! kelmora for Fortran: bind(C) interfaces to both libraries.
!
!   the host library kelmora (kelmora.h): the eight entry points of the
!     packed-argument convention, each taking RIN, IIN, ROUT, AUX4, RINPOS,
!     ROUTPOS, AUX7. The packed arrays are assumed-size; AUX4 and AUX7 are
!     never dereferenced by the library, pass c_null_ptr (or any address).
!   the array library kelmora_array (kelmora_array.h): every property over
!     n states. y holds n*count mole fractions, state i's components
!     consecutive (y(count*(i-1)+j) in Fortran's 1-based terms), which is a
!     Fortran array y(count, n); per-component outputs have the same layout,
!     dq_dy holds count*count values per state (dq_dy(k, j, i) = dq_j/dy_k
!     of state i). Each function returns KELMORA_OK or a negative code and
!     then has written nothing.
!
! A derivative argument is optional: when it is absent the library receives
! a null pointer and does not compute it (Fortran 2018, 18.3.6: an absent
! optional dummy of a bind(C) interface is passed as a null pointer).
!
! Units are those of the entry points: T in K, heats in kJ/mol, heat
! capacity in kJ/(mol K), viscosity in Pa s, molecular weight in g/mol; the
! model states none for P, the loadings and the mass-transfer coefficients.
!
! Compile this file with the program that uses it (a .mod file is particular
! to its compiler) and link the program with -lkelmora and -lkelmora_array.
module kelmora
    use, intrinsic :: iso_c_binding, only: c_double, c_int, c_int64_t, c_size_t, c_ptr, &
        c_char, c_null_char, c_associated, c_f_pointer
    implicit none
    private

    ! Status of the array functions (kelmora_array.h): done; a component
    ! count other than 1 or 2; an input or value output absent while n > 0.
    integer(c_int), parameter, public :: KELMORA_OK = 0_c_int
    integer(c_int), parameter, public :: KELMORA_ERROR_COUNT = -1_c_int
    integer(c_int), parameter, public :: KELMORA_ERROR_NULL = -2_c_int

    public :: kelmora_entry
    public :: quorax_puavmolw, quorax_pugdh, quorax_pugenthm, quorax_pughcapmcv, &
        quorax_pugisopp, quorax_pugmtc, quorax_pugvisc, quorax_pumolwts
    public :: kelmora_molecular_weight, kelmora_heat_of_adsorption, kelmora_enthalpy, &
        kelmora_heat_capacity, kelmora_loading, kelmora_mass_transfer, kelmora_viscosity, &
        kelmora_error_message, kelmora_version
    public :: kelmora_message, kelmora_version_string

    ! The host library: one abstract signature, eight names.
    abstract interface
        subroutine kelmora_entry(rin, iin, rout, aux4, rinpos, routpos, aux7) bind(C)
            import :: c_double, c_int64_t, c_ptr
            real(c_double), intent(in) :: rin(*)
            integer(c_int64_t), intent(in) :: iin(*)
            real(c_double), intent(inout) :: rout(*)
            type(c_ptr), value :: aux4
            integer(c_int64_t), intent(in) :: rinpos(*)
            integer(c_int64_t), intent(in) :: routpos(*)
            type(c_ptr), value :: aux7
        end subroutine kelmora_entry
    end interface

    ! Mean molecular weight of the mixture, g/mol: one double.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUAVMOLW") :: quorax_puavmolw
    ! Heat of adsorption of each component, kJ/mol: IIN(2) doubles.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGDH") :: quorax_pugdh
    ! Molar enthalpy of the mixture relative to 273.1499938964844 K, kJ/mol: one double.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGENTHM") :: quorax_pugenthm
    ! Molar heat capacity of the mixture, kJ/(mol K): one double.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGHCAPMCV") :: quorax_pughcapmcv
    ! Extended-Langmuir equilibrium loading of each component: IIN(1) doubles.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGISOPP") :: quorax_pugisopp
    ! Mass-transfer coefficient of each component: IIN(1) doubles.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGMTC") :: quorax_pugmtc
    ! Dynamic viscosity of the mixture, Pa s: one double.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUGVISC") :: quorax_pugvisc
    ! Component molecular weights: writes nothing; the output keeps its contents.
    procedure(kelmora_entry), bind(C, name="QUORAX_PUMOLWTS") :: quorax_pumolwts

    ! The array library. Each function has an interface of its own, even where
    ! two take the same arguments (kelmora_enthalpy, kelmora_heat_capacity):
    ! the dummy arguments are named as in kelmora_array.h, and those names are
    ! the keywords a caller passes an optional derivative by.
    interface
        ! Mean molecular weight mw(i) of each state, g/mol.
        integer(c_int) function kelmora_molecular_weight(n, count, y, mw) &
                bind(C, name="kelmora_molecular_weight")
            import :: c_int, c_size_t, c_int64_t, c_double
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: y(*)
            real(c_double), intent(out) :: mw(*)
        end function kelmora_molecular_weight

        ! Heat of adsorption dh(j) of each of the count components, kJ/mol.
        integer(c_int) function kelmora_heat_of_adsorption(count, dh) &
                bind(C, name="kelmora_heat_of_adsorption")
            import :: c_int, c_int64_t, c_double
            integer(c_int64_t), value :: count
            real(c_double), intent(out) :: dh(*)
        end function kelmora_heat_of_adsorption

        ! Molar enthalpy h(i), kJ/mol, and dh/dT, kJ/(mol K).
        integer(c_int) function kelmora_enthalpy(n, count, t, y, h, dh_dt) &
                bind(C, name="kelmora_enthalpy")
            import :: c_int, c_size_t, c_int64_t, c_double
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), y(*)
            real(c_double), intent(out) :: h(*)
            real(c_double), intent(out), optional :: dh_dt(*)
        end function kelmora_enthalpy

        ! Molar heat capacity cp(i), kJ/(mol K), and dcp/dT, kJ/(mol K^2).
        integer(c_int) function kelmora_heat_capacity(n, count, t, y, cp, dcp_dt) &
                bind(C, name="kelmora_heat_capacity")
            import :: c_int, c_size_t, c_int64_t, c_double
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), y(*)
            real(c_double), intent(out) :: cp(*)
            real(c_double), intent(out), optional :: dcp_dt(*)
        end function kelmora_heat_capacity

        ! Equilibrium loadings q(count, n) and their derivatives by T (per K),
        ! by P and by the mole fractions (dq_dy(count, count, n)).
        integer(c_int) function kelmora_loading(n, count, t, p, y, q, dq_dt, dq_dp, dq_dy) &
                bind(C, name="kelmora_loading")
            import :: c_int, c_size_t, c_int64_t, c_double
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), p(*), y(*)
            real(c_double), intent(out) :: q(*)
            real(c_double), intent(out), optional :: dq_dt(*), dq_dp(*), dq_dy(*)
        end function kelmora_loading

        ! Mass-transfer coefficients k(count, n) and dk/dP.
        integer(c_int) function kelmora_mass_transfer(n, count, p, k, dk_dp) &
                bind(C, name="kelmora_mass_transfer")
            import :: c_int, c_size_t, c_int64_t, c_double
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: p(*)
            real(c_double), intent(out) :: k(*)
            real(c_double), intent(out), optional :: dk_dp(*)
        end function kelmora_mass_transfer

        ! Mixture viscosity mu(i), Pa s, dmu/dT, Pa s/K, and dmu/dy(count, n), Pa s.
        integer(c_int) function kelmora_viscosity(n, count, t, y, mu, dmu_dt, dmu_dy) &
                bind(C, name="kelmora_viscosity")
            import :: c_int, c_size_t, c_int64_t, c_double
            integer(c_size_t), value :: n
            integer(c_int64_t), value :: count
            real(c_double), intent(in) :: t(*), y(*)
            real(c_double), intent(out) :: mu(*)
            real(c_double), intent(out), optional :: dmu_dt(*), dmu_dy(*)
        end function kelmora_viscosity

        ! The text of a status code (a NUL-terminated C string owned by the
        ! library); kelmora_message below gives it as a Fortran string.
        type(c_ptr) function kelmora_error_message(code) bind(C, name="kelmora_error_message")
            import :: c_ptr, c_int
            integer(c_int), value :: code
        end function kelmora_error_message

        ! The library's version, "major.minor.patch", as a C string.
        type(c_ptr) function kelmora_version() bind(C, name="kelmora_version")
            import :: c_ptr
        end function kelmora_version
    end interface

contains

    ! The text of a status code, as a Fortran string.
    function kelmora_message(code) result(text)
        integer(c_int), intent(in) :: code
        character(len=:), allocatable :: text
        text = c_string(kelmora_error_message(code))
    end function kelmora_message

    ! The array library's version, as a Fortran string.
    function kelmora_version_string() result(text)
        character(len=:), allocatable :: text
        text = c_string(kelmora_version())
    end function kelmora_version_string

    ! A NUL-terminated C string copied into a Fortran string ("" for a null pointer).
    function c_string(p) result(text)
        type(c_ptr), intent(in) :: p
        character(len=:), allocatable :: text
        character(kind=c_char), pointer :: chars(:)
        integer :: n, i
        if (.not. c_associated(p)) then
            text = ""
            return
        end if
        ! No bound is known in advance: the pointer is viewed as a long array
        ! and read only up to its terminating NUL.
        call c_f_pointer(p, chars, [huge(0)])
        n = 0
        do while (chars(n + 1) /= c_null_char)
            n = n + 1
        end do
        allocate(character(len=n) :: text)
        do i = 1, n
            text(i:i) = chars(i)
        end do
    end function c_string
end module kelmora
